#!/usr/bin/env bash
# A Windows executable is one file to copy: every DLL it imports must be one
# that Windows itself ships, so no compiler runtime has to travel with it.
#
# usage: windows_imports_test.sh OBJDUMP EXECUTABLE...
set -euo pipefail

objdump=$1
shift
# Part of every Windows installation since Windows XP.
system_dlls=' kernel32.dll msvcrt.dll shell32.dll user32.dll advapi32.dll '
status=0
for exe in "$@"; do
  imports=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print tolower($3) }')
  [ -n "$imports" ] || { echo "FAIL: $exe: no import table found" >&2; exit 1; }
  for dll in $imports; do
    if [[ $system_dlls != *" $dll "* ]]; then
      echo "FAIL: $exe imports $dll, which Windows does not ship" >&2
      status=1
    fi
  done
  echo "$exe imports only:" $imports
done
exit $status
