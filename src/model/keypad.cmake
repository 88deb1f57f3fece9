# Sources of the virtual keypad and the panel identification: target_sources(tolvex_model PRIVATE ...)
