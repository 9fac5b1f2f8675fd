# bench-save: saving tracks through the media library stand-in, against TagLib straight.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BenchSaveTagLib REQUIRED IMPORTED_TARGET taglib)
add_executable(bench-save ${CMAKE_CURRENT_LIST_DIR}/bench-save.cpp)
target_link_libraries(bench-save PRIVATE benchsupport PkgConfig::BenchSaveTagLib)
