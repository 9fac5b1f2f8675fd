# bench-undo: a journaled save through the media library stand-in and its undo.
add_executable(bench-undo ${CMAKE_CURRENT_LIST_DIR}/bench-undo.cpp)
target_link_libraries(bench-undo PRIVATE benchsupport)
target_compile_definitions(bench-undo PRIVATE
    SORRELBY_PROGRAM_MEDIALIBRARY="$<TARGET_FILE:medialibrary>")
add_dependencies(bench-undo medialibrary)
