# bench-parse: parsing store answers, against a bare JSON parse of the same bytes.
add_executable(bench-parse ${CMAKE_CURRENT_LIST_DIR}/bench-parse.cpp)
target_link_libraries(bench-parse PRIVATE sorrelbycore)
