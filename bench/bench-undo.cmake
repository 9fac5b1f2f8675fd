# bench-undo: a journaled save through the media library stand-in and its undo.
add_executable(bench-undo ${CMAKE_CURRENT_LIST_DIR}/bench-undo.cpp)
target_link_libraries(bench-undo PRIVATE sorrelbycore)
target_compile_definitions(bench-undo PRIVATE
    SORRELBY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SORRELBY_PROGRAM_MEDIALIBRARY="$<TARGET_FILE:medialibrary>"
    SORRELBY_PROGRAM_MEDIALIBRARY_TAG="$<TARGET_FILE:medialibrary-tag>")
add_dependencies(bench-undo medialibrary medialibrary-tag)
