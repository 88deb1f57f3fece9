# Tests of the virtual keypad and the panel identification.
