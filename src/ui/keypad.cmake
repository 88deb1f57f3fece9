# Sources of the keypad window, its beeper and the password window: target_sources(tolvex_ui PRIVATE ...)
