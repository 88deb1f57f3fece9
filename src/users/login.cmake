# Sources of the operator login: target_sources(tolvex_users PRIVATE ...)
target_sources(tolvex_users PRIVATE LoginHost.h OperatorLogin.cpp OperatorLogin.h)
