# Sources of the TCP/IP client status window: target_sources(tolvex_ui PRIVATE ...)
target_sources(tolvex_ui PRIVATE TForm3.cpp TForm3.h)
