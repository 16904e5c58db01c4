#!/usr/bin/env bash
# The packages' tools. Usage: packaging_test.sh BVUSAGE WORKDIR
set -uo pipefail
bvusage=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
packaging=$(cd "$here/../../../packaging" && pwd)
failed=0
pass() { printf 'PASS %s\n' "$*"; }
fail() { printf 'FAIL %s\n' "$*"; failed=1; }
rm -rf "$work"; mkdir -p "$work"

# ---- the import check, on import tables as objdump -p prints them
table() {  # table FORMAT [DLL FUNCTION...]: an objdump -p listing with these imports
  printf 'fake:     file format %s\n\nThe Import Tables (interpreted .idata section contents)\n' "$1"
  shift
  local dll=""
  while [ $# -gt 0 ]; do
    if [ "$1" != "$dll" ]; then
      [ -n "$dll" ] && printf '\n'
      dll=$1
      printf '\tDLL Name: %s\n\tvma:  Hint/Ord Member-Name Bound-To\n' "$dll"
    fi
    printf '\t%x\t  %d  %s\n' $((0xc3cc + $#)) $# "$2"
    shift 2
  done
  printf '\n'
}
clean=(KERNEL32.dll CreateFileW KERNEL32.dll GetTickCount USER32.dll MessageBoxW msvcrt.dll malloc)
# expect_imports WHAT RESULT(0|1) TEXT-THE-OUTPUT-MUST-HOLD LISTING
expect_imports() {
  local what=$1 want=$2 text=$3 out rc
  out=$("$packaging/check_imports.sh" fake.exe <<<"$4"); rc=$?
  if [ $rc -eq "$want" ] && grep -qF -- "$text" <<<"$out"; then pass "import check: $what"
  else fail "import check: $what: exit $rc, printed: $out"; fi
}
expect_imports "system DLLs and XP functions pass" 0 "imports ok: fake.exe" "$(table pei-x86-64 "${clean[@]}")"
expect_imports "the count per DLL is printed" 0 "fake.exe imports 2 functions of KERNEL32.dll" \
  "$(table pei-i386 "${clean[@]}")"
for vista in GetTickCount64 InitializeSRWLock CreateSymbolicLinkW; do
  expect_imports "$vista (Vista and later) fails and is named" 1 \
    "imports $vista from KERNEL32.dll, which Windows XP lacks" \
    "$(table pei-i386 "${clean[@]}" KERNEL32.dll "$vista")"
done
for dll in libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll api-ms-win-core-synch-l1-2-0.dll; do
  expect_imports "$dll fails and is named" 1 "imports $dll, which is no system DLL" \
    "$(table pei-x86-64 "${clean[@]}" "$dll" some_function)"
done
expect_imports "a DLL name differs from a system DLL's by a suffix only" 1 "imports kernel32.dll.bak" \
  "$(table pei-x86-64 kernel32.dll.bak CreateFileW)"
expect_imports "a resource-only DLL imports nothing and passes" 0 "imports ok: fake.exe (none)" \
  "$(table pei-x86-64)"
expect_imports "input that is no PE listing fails" 1 "not a PE file" "objdump: fake: file format not recognized"
expect_imports "a table whose lines cannot be read fails" 1 "could not be read" \
  "$(printf 'fake:     file format pei-i386\n\tDLL Name: KERNEL32.dll\n\tGetTickCount64\n')"

# ---- the list of Vista functions, from a header tree whose names say what is expected
"$packaging/derive_vista_functions.pl" "$here/headers" >"$work/vista.txt"
listed=$(grep -v '^#' "$work/vista.txt" | tr '\n' ' ')
expected=$(grep -rhoE '\b(Vista|OnXp)\w*' "$here/headers" | grep '^Vista[A-Z]' | sort -u | tr '\n' ' ')
[ -n "$listed" ] && [ "$listed" = "$expected" ] && pass "Vista functions of the test headers: $listed" \
  || fail "Vista functions of the test headers: got '$listed', expected '$expected'"
grep -qx '# Functions the MinGW-w64 99.1.2 headers declare only for Windows Vista and later.' "$work/vista.txt" \
  && pass "the list names the headers' version" || fail "the list's head: $(head -1 "$work/vista.txt")"

# The checked-in list is what the script derives from the installed headers.
if [ -f /usr/share/mingw-w64/include/sdkddkver.h ]; then
  "$packaging/derive_vista_functions.pl" >"$work/installed.txt"
  if cmp -s "$work/installed.txt" "$packaging/vista_functions.txt"; then
    pass "packaging/vista_functions.txt is derived from the installed headers ($(grep -vc '^#' "$work/installed.txt") functions)"
  else
    fail "packaging/vista_functions.txt differs from the installed headers': $(diff "$packaging/vista_functions.txt" "$work/installed.txt" | head -5)"
  fi
else
  echo "note: no MinGW-w64 headers installed; the checked-in list is not compared"
fi

# ---- the zip: the same files give the same bytes, whatever their dates, modes and order
mkdir -p "$work/a" "$work/b"
printf 'one\r\n' >"$work/a/README.txt"; printf '\x00\x01' >"$work/a/a.dll"; printf 'x' >"$work/a/B.sb"
(umask 077; printf 'x' >"$work/b/B.sb"; printf '\x00\x01' >"$work/b/a.dll"; printf 'one\r\n' >"$work/b/README.txt")
touch -d '2001-02-03 04:05:06' "$work/b/a.dll"
"$packaging/pack_zip.sh" "$work/a" "$work/a.zip" 1700000000 \
  && (cd "$work" && TZ=Asia/Tokyo "$packaging/pack_zip.sh" b b.zip 1700000000)
cmp -s "$work/a.zip" "$work/b.zip" && pass "two zips of the same files are byte for byte the same" \
  || fail "the zips of the same files differ"
[ "$(unzip -Z1 "$work/a.zip" | tr '\n' ' ')" = "B.sb README.txt a.dll " ] \
  && pass "the zip lists its files in byte order" || fail "zip order: $(unzip -Z1 "$work/a.zip" | tr '\n' ' ')"
details=$(zipinfo -v "$work/a.zip")
[ "$(grep -c 'file last modified on (DOS date/time): *2023 Nov 14 22:13:20' <<<"$details")" = 3 ] \
  && [ "$(grep -c 'length of extra field: *0 bytes' <<<"$details")" = 3 ] \
  && [ "$(unzip -Z "$work/a.zip" | grep -c '^-rw-r--r--')" = 3 ] \
  && pass "every file is dated at the epoch in UTC, mode 644, without extra fields" \
  || fail "dates, modes or extra fields: $(unzip -Z "$work/a.zip")"
(cd "$work" && mkdir -p c/sub && echo x >c/f && "$packaging/pack_zip.sh" c c.zip 1700000000 2>/dev/null) \
  && fail "a folder with a subfolder was packed" || pass "a folder with a subfolder is refused"

# ---- the usage text of the users' README
usage=$("$bvusage" 0409)
[ "$(head -1 <<<"$usage")" = "Usage: BvUpdaterApp.exe [-auto] [-exit] [-quiet] [-unattended] [-format] [-log file] [-log file english] [-help]" ] \
  && grep -qx -- $'-fat16\tUse the FAT16 file system when formatting.' <<<"$usage" \
  && pass "bvusage prints the English usage text" || fail "bvusage 0409: $usage"
[ "$("$bvusage" 0407 | head -c 7)" = "Aufruf:" ] && pass "bvusage 0407 prints the German one" \
  || fail "bvusage 0407: $("$bvusage" 0407 | head -1)"
"$bvusage" nonsense >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] && pass "bvusage refuses a bad language id" || fail "bvusage nonsense: exit $rc"

exit $failed
