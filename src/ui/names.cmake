# Sources of the names window: target_sources(tolvex_ui PRIVATE ...)
