# Tests of the names window (its own test target, WINDOW).
tolvex_test(names_window_tests WINDOW
    SOURCES TFormNazwyTest.cpp QtApplicationEnvironment.cpp
    LIBS tolvex_ui Qt6::Test)
target_include_directories(names_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
