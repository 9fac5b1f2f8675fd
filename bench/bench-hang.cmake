# bench-hang: the window while the media library stand-in is stopped with SIGSTOP.
add_executable(bench-hang ${CMAKE_CURRENT_LIST_DIR}/bench-hang.cpp)
target_link_libraries(bench-hang PRIVATE benchsupport)
