# Sources of control commands and their result codes.
target_sources(tolvex_model PRIVATE
    CommandLink.h
    SessionCommandLink.cpp SessionCommandLink.h
    ResultCodes.cpp ResultCodes.h
    CommandMessages.cpp CommandMessages.h
    ControlCommands.cpp ControlCommands.h)
