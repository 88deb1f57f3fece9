# Tests of the virtual keypad and the panel identification.
tolvex_test(keypad_tests
    SOURCES KeypadFixture.h KeypadKeysTest.cpp KeypadDisplayTest.cpp PanelIdentificationTest.cpp
    LIBS tolvex_model)
