# Sources of the keypad window, its beeper and the password window: target_sources(tolvex_ui PRIVATE ...)
target_sources(tolvex_ui PRIVATE
    KeypadLcdView.cpp KeypadLcdView.h
    TFormKeypad.cpp TFormKeypad.h
    TLCDBip.cpp TLCDBip.h
    TFormHaslo.cpp TFormHaslo.h)
