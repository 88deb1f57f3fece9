# Tests of the user records and the user protocol.
