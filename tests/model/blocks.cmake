# Tests of block reads of the configuration and names.
tolvex_test(blocks_tests
    SOURCES BlockPlanTest.cpp BlockReaderTest.cpp BlockReaderModemTest.cpp BlockPanelFixture.h
    LIBS tolvex_model)
target_include_directories(blocks_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/link)
