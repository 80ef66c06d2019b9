# Empty compiler generated dependencies file for hcapair.
# This may be replaced when dependencies are built.
