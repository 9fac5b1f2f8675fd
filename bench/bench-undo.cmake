# bench-undo: a journaled save through the media library stand-in and its undo.
add_executable(bench-undo ${CMAKE_CURRENT_LIST_DIR}/bench-undo.cpp)
target_link_libraries(bench-undo PRIVATE benchsupport)
