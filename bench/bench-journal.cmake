# bench-journal: opening a large save journal, as a new start does.
add_executable(bench-journal ${CMAKE_CURRENT_LIST_DIR}/bench-journal.cpp)
target_link_libraries(bench-journal PRIVATE sorrelbycore)
