# The TCP/IP link through the real relay server program: the workstation's session in the test,
# morvelsrv on a pseudo-terminal, panelsim or the test itself as the keypad.
tolvex_test(relay_e2e_tests
    SOURCES RelayEndToEndTest.cpp RelayProcesses.h
    LIBS tolvex_shell tolvex_net Qt6::Network)
target_compile_definitions(relay_e2e_tests PRIVATE
    TOLVEX_PANELSIM="$<TARGET_FILE:panelsim>"
    TOLVEX_MORVELSRV="$<TARGET_FILE:morvelsrv>")
add_dependencies(relay_e2e_tests panelsim morvelsrv)
# The whole sequence runs at the keypad line's speed (about two minutes): the release run covers it,
# the sanitizer run leaves it out (label "realtime").
set_tests_properties(relay_e2e_tests PROPERTIES LABELS "nowindow;realtime" TIMEOUT 600)
