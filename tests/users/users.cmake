# Tests of the user records and the user protocol.
tolvex_test(users_tests
    SOURCES UserFixture.h UserCodeTest.cpp UserRequestTest.cpp UserAnswerTest.cpp UserResultTest.cpp UserSessionTest.cpp
    LIBS tolvex_users)
target_include_directories(users_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/model ${PROJECT_SOURCE_DIR}/tests/link)
