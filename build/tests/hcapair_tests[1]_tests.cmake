set(  hcapair_tests_TESTS)
