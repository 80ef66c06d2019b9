#!/bin/sh
# The reports of this folder are made with those of ../diamond, from the same
# globins: see ../diamond/make.sh.
set -eu
cd "$(dirname "$0")/../diamond" && sh make.sh
