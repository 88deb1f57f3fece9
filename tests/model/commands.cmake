# Tests of control commands and their result codes.
tolvex_test(commands_tests
    SOURCES CommandMessagesTest.cpp ControlCommandsTest.cpp FakeCommandLink.h
    LIBS tolvex_model)
target_include_directories(commands_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
