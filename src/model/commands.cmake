# Sources of control commands and their result codes: target_sources(tolvex_model PRIVATE ...)
