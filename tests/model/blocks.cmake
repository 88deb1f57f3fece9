# Tests of block reads of the configuration and names.
