# Tests of the program's settings, systems, connection settings and command line.
tolvex_test(program_tests
    SOURCES
        ConnectionSettingsTest.cpp
        MainSettingsTest.cpp
        StartupArgumentsTest.cpp
        SystemsCatalogTest.cpp
    LIBS tolvex_shell)
