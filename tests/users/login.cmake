# Tests of the operator login.
