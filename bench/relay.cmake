# Load on the relay server (the real morvelsrv, headless): CPU share while one client polls,
# then hostile connections coming and going while that client goes on; nothing may be lost.
add_executable(bench_relay RelayLoad.cpp)
target_link_libraries(bench_relay PRIVATE tolvex_server)
target_compile_definitions(bench_relay PRIVATE TOLVEX_MORVELSRV="$<TARGET_FILE:morvelsrv>")
add_dependencies(bench_relay morvelsrv)
