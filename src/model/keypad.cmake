# Sources of the virtual keypad and the panel identification: target_sources(tolvex_model PRIVATE ...)
target_sources(tolvex_model PRIVATE
    BeepPattern.cpp BeepPattern.h
    KeypadCharacters.cpp KeypadCharacters.h
    KeypadEntry.cpp KeypadEntry.h
    KeypadHost.h
    KeypadLcd.cpp KeypadLcd.h
    KeypadMessage.cpp KeypadMessage.h
    PanelIdentification.cpp PanelIdentification.h
    VirtualKeypad.cpp VirtualKeypad.h)
