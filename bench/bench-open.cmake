# bench-open: opening folders of 2,000 and 20,000 files with the library over files, against TagLib in one thread.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BenchOpenTagLib REQUIRED IMPORTED_TARGET taglib)
add_executable(bench-open ${CMAKE_CURRENT_LIST_DIR}/bench-open.cpp)
target_link_libraries(bench-open PRIVATE sorrelbycore PkgConfig::BenchOpenTagLib)
target_compile_definitions(bench-open PRIVATE
    SORRELBY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SORRELBY_PROGRAM_MEDIALIBRARY_TAG="$<TARGET_FILE:medialibrary-tag>")
add_dependencies(bench-open medialibrary-tag)
