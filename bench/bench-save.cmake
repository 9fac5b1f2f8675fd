# bench-save: saving tracks through the media library stand-in, against TagLib straight.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BenchSaveTagLib REQUIRED IMPORTED_TARGET taglib)
add_executable(bench-save ${CMAKE_CURRENT_LIST_DIR}/bench-save.cpp)
target_link_libraries(bench-save PRIVATE benchsupport PkgConfig::BenchSaveTagLib)
target_compile_definitions(bench-save PRIVATE
    SORRELBY_PROGRAM_MEDIALIBRARY="$<TARGET_FILE:medialibrary>")
add_dependencies(bench-save medialibrary)
