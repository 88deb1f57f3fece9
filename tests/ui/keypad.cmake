# Tests of the keypad and password windows (their own test target, WINDOW).
tolvex_test(keypad_window_tests WINDOW
    SOURCES KeypadWindowTest.cpp QtApplicationEnvironment.cpp
    LIBS tolvex_ui Qt6::Test)
