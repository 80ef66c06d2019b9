#!/bin/sh
# The reports of this folder are made with those of ../blast, from the same
# database and queries: see ../blast/make.sh.
set -eu
cd "$(dirname "$0")/../blast" && sh make.sh
