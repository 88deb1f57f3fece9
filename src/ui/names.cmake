# Sources of the names window: target_sources(tolvex_ui PRIVATE ...)
target_sources(tolvex_ui PRIVATE TFormNazwy.cpp TFormNazwy.h)
