# Sources of block reads of the configuration and names: target_sources(tolvex_model PRIVATE ...)
