# Empty dependencies file for hcapair_tests.
# This may be replaced when dependencies are built.
