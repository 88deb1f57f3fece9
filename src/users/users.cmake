# Sources of the user records and the user protocol.
target_sources(tolvex_users PRIVATE UsersPlaceholder.cpp)
