# Sources of the operator login: target_sources(tolvex_users PRIVATE ...)
