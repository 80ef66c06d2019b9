# Empty dependencies file for hcapair.
# This may be replaced when dependencies are built.
