# The simulated Lanbo module: in this process against the workstation's relay client, and the
# panelsim program serving it to a whole workstation connection.
tolvex_test(lanbo_tests
    SOURCES LanboEndpointTest.cpp LanboProgramTest.cpp QtApp.h
    LIBS tolvex_sim tolvex_shell tolvex_net Qt6::Network)
target_include_directories(lanbo_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
target_compile_definitions(lanbo_tests PRIVATE PANELSIM_PATH="$<TARGET_FILE:panelsim>")
add_dependencies(lanbo_tests panelsim)
