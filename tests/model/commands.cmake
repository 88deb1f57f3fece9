# Tests of control commands and their result codes.
