# Tests of the TCP/IP client status window (its own test target, WINDOW).
tolvex_test(tcpip_window_tests WINDOW
    SOURCES TForm3Test.cpp QtApplicationEnvironment.cpp
    LIBS tolvex_ui)
target_include_directories(tcpip_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/link ${PROJECT_SOURCE_DIR}/tests/net)
