#!/usr/bin/env bash
# Checks the import table of one shipped Windows file, read from `objdump -p FILE` on stdin:
# every DLL it imports must be a system DLL that Windows XP has (the runtime is linked in
# statically), and no imported function may be one that Windows XP lacks
# (packaging/vista_functions.txt, derived from the MinGW-w64 headers).
#
#   x86_64-w64-mingw32-objdump -p FILE | packaging/check_imports.sh NAME
#
# Prints one line per imported DLL, then "imports ok: NAME" or one line per fault; exits 1 on
# any fault, also when the input holds no import table at all.
set -uo pipefail
name=${1:?usage: objdump -p FILE | check_imports.sh NAME}
here=$(cd "$(dirname "$0")" && pwd)
vista_list=${BV_VISTA_FUNCTIONS:-$here/vista_functions.txt}
[ -s "$vista_list" ] || { echo "FAIL $name: no list of Vista functions at $vista_list"; exit 1; }

# The system DLLs of Windows XP that a Win32 program may import.
system_dlls=" advapi32.dll cfgmgr32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll
 ntdll.dll ole32.dll oleaut32.dll setupapi.dll shell32.dll shlwapi.dll user32.dll version.dll
 winmm.dll ws2_32.dll "

# "DLL function" per import, from the lines that follow each "DLL Name:" in the table.
dump=$(cat)
imports=$(awk '
  /^[ \t]*DLL Name: / { dll = $3; next }
  dll != "" && /^[ \t]*vma:/ { next }
  dll != "" && /^[ \t]*$/ { dll = ""; next }
  dll != "" && NF >= 3 && $1 ~ /^[0-9a-fA-F]+$/ { print dll, $3 }
' <<<"$dump" | tr -d '\r')

if [ -z "$imports" ]; then
  # A resource-only DLL imports nothing; a table that could not be read, or input that is no
  # PE file at all, is a fault.
  if grep -q "DLL Name:" <<<"$dump"; then echo "FAIL $name: its import table could not be read"; exit 1; fi
  if grep -q "file format pei-" <<<"$dump"; then echo "imports ok: $name (none)"; exit 0; fi
  echo "FAIL $name: not a PE file, or objdump failed"
  exit 1
fi

faults=0
while read -r dll; do
  count=$(awk -v d="$dll" '$1 == d' <<<"$imports" | wc -l)
  echo "  $name imports $count functions of $dll"
  lower=$(tr 'A-Z' 'a-z' <<<"$dll")
  if [[ "$system_dlls" != *" $lower"[[:space:]]* ]]; then
    echo "FAIL $name: imports $dll, which is no system DLL of Windows XP"
    faults=$((faults + 1))
  fi
done < <(awk '{ print $1 }' <<<"$imports" | sort -u)

# Comments in the list start with #.
while read -r dll function; do
  echo "FAIL $name: imports $function from $dll, which Windows XP lacks (Vista or later)"
  faults=$((faults + 1))
done < <(awk 'NR == FNR { if ($0 !~ /^#/) vista[$1] = 1; next } ($2 in vista)' "$vista_list" - <<<"$imports")

[ $faults -eq 0 ] && echo "imports ok: $name"
[ $faults -eq 0 ]
