# Tests of the keypad and password windows (their own test target, WINDOW).
