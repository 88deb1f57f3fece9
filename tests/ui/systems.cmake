# Tests of the systems and connection settings dialogs (their own test target, WINDOW).
tolvex_test(systems_window_tests WINDOW
    SOURCES SystemsWindowTest.cpp QtApplicationEnvironment.cpp
    LIBS tolvex_ui Qt6::Test)
