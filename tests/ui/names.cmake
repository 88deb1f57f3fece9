# Tests of the names window (its own test target, WINDOW).
