# bench-save: saving tracks through the media library stand-in, against TagLib straight.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BenchSaveTagLib REQUIRED IMPORTED_TARGET taglib)
add_executable(bench-save ${CMAKE_CURRENT_LIST_DIR}/bench-save.cpp)
target_link_libraries(bench-save PRIVATE sorrelbycore PkgConfig::BenchSaveTagLib)
target_compile_definitions(bench-save PRIVATE
    SORRELBY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SORRELBY_PROGRAM_MEDIALIBRARY="$<TARGET_FILE:medialibrary>"
    SORRELBY_PROGRAM_MEDIALIBRARY_TAG="$<TARGET_FILE:medialibrary-tag>")
add_dependencies(bench-save medialibrary medialibrary-tag)
