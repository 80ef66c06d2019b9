# Empty dependencies file for hcapair_core.
# This may be replaced when dependencies are built.
