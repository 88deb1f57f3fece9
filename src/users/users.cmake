# Sources of the user records and the user protocol.
target_sources(tolvex_users PRIVATE
    UserRecord.cpp UserRecord.h
    UserTable.cpp UserTable.h
    UserCode.cpp UserCode.h
    UserMessages.cpp UserMessages.h
    UserProtocol.cpp UserProtocolAnswers.cpp UserProtocol.h)
