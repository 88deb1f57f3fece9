# Tests of the operator login.
tolvex_test(login_tests
    SOURCES OperatorLoginTest.cpp
    LIBS tolvex_users)
