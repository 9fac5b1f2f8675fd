# bench-reload: the main outline's reload with 50 albums paired with the media library stand-in.
add_executable(bench-reload ${CMAKE_CURRENT_LIST_DIR}/bench-reload.cpp)
target_link_libraries(bench-reload PRIVATE sorrelbyui)
target_compile_definitions(bench-reload PRIVATE
    SORRELBY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SORRELBY_PROGRAM_MEDIALIBRARY="$<TARGET_FILE:medialibrary>"
    SORRELBY_PROGRAM_MEDIALIBRARY_TAG="$<TARGET_FILE:medialibrary-tag>"
    SORRELBY_PROGRAM_STORE_STANDIN="$<TARGET_FILE:store-standin>")
add_dependencies(bench-reload medialibrary medialibrary-tag store-standin)
