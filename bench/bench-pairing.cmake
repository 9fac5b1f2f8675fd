# bench-pairing: pairing perturbed library tracks with albums of a generated catalogue.
add_executable(bench-pairing ${CMAKE_CURRENT_LIST_DIR}/bench-pairing.cpp)
target_link_libraries(bench-pairing PRIVATE sorrelbycore)
target_compile_definitions(bench-pairing PRIVATE SORRELBY_PROGRAM_STORE_STANDIN="$<TARGET_FILE:store-standin>")
add_dependencies(bench-pairing store-standin)
