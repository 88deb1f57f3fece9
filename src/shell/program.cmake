# The program's own settings, systems, connection settings and command line.
target_sources(tolvex_shell PRIVATE
    ConnectionSettings.cpp ConnectionSettings.h
    MainSettings.cpp MainSettings.h
    StartupArguments.cpp StartupArguments.h
    SystemsCatalog.cpp SystemsCatalog.h
    VersionText.cpp VersionText.h)
