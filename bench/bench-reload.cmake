# bench-reload: the main outline's reload with 50 albums paired with the media library stand-in.
add_executable(bench-reload ${CMAKE_CURRENT_LIST_DIR}/bench-reload.cpp)
target_link_libraries(bench-reload PRIVATE benchsupport)
