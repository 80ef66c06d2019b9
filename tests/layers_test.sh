#!/usr/bin/env bash
# The layers go one way: no file of a folder includes a header of a folder
# above it. The core does no I/O and knows no program; the entry (entry/)
# adds the pictures (plot/) and still no I/O; only what is above it may
# reach the platform.
#
# usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

above_core="platform step batch cli apps family plot entry web python"
declare -A above=(
  [alignment]=$above_core [stats]=$above_core [judge]=$above_core
  [pairs]=$above_core [report]=$above_core
  [plot]="platform step batch cli apps family entry web python"
  [entry]="platform step batch cli apps family web python"
)
status=0
for folder in "${!above[@]}"; do
  for higher in ${above[$folder]}; do
    if found=$(grep -ln "^#include \"$higher/" "$folder"/*.h "$folder"/*.cpp 2>/dev/null); then
      for file in $found; do
        echo "layers: $file includes a header of $higher/, above $folder/" >&2
      done
      status=1
    fi
  done
done
exit $status
