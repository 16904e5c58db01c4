#!/usr/bin/env bash
# The log file and the component files on the real Win32 platform (files_check.exe): the log
# appended to an existing file with "%c: " stamps of the local date, Japanese text as UTF-8
# without a byte-order mark, a message with details as two lines, a log in a missing folder
# refused quietly; the component files loaded by their plain names from the current directory,
# a large resource image byte for byte.
. "$(dirname "$0")/../wine.sh"
wine_prefix "files-$BV_WIDTH"
exe=$BV_EXE_DIR/tests/windows/files/files_check.exe
work=$BV_ARTIFACTS/program
mkdir -p "$work"
cd "$work" || exit 1

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# ---- the log
printf 'earlier run\r\n' >bv.log
before=$(date +%m/%d/%y)
first=$(wine_run "$exe" log bv.log 2>&1 | tr -d '\r')
second=$(wine_run "$exe" log bv.log 2>&1 | tr -d '\r')
after=$(date +%m/%d/%y)
[ "$first" = "LOG 0 0" ] && [ "$second" = "LOG 0 0" ] && check_pass "the log opens twice (relative name)" \
  || check_fail "log runs printed '$first' and '$second'"

# Every stamp is the local date and a time; with the stamps taken out, the bytes are exact.
stamp='[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]: '
dates=$(grep -a -o "^$stamp" bv.log | cut -c1-8 | sort -u)
if [ -n "$dates" ] && [ "$(grep -c . <<<"$dates")" -eq 1 ] && { [ "$dates" = "$before" ] || [ "$dates" = "$after" ]; }; then
  check_pass "the stamps carry today's local date as month/day/year ($dates)"
else
  check_fail "stamps' dates '$dates', expected $before"
fi
expected=$( (printf 'earlier run\r\n'; for _ in 1 2; do printf 'STAMP first\r\nSTAMP \xe3\x83\xaa\xe3\x82\xab\xe3\x83\x90\xe3\x83\xaa \xe3\x83\xa2\xe3\x83\xbc\xe3\x83\x89\xe3\x81\xae\xe3\x83\x97\xe3\x83\xac\xe3\x83\xbc\xe3\x83\xa4\xe3\x83\xbc\r\nSTAMP message\r\ndetails\r\n'; done) | od -An -tx1)
got=$(sed "s|^$stamp|STAMP |" bv.log | od -An -tx1)
[ "$got" = "$expected" ] \
  && check_pass "appended after the earlier run: UTF-8 Japanese, CR LF, the details line without a stamp" \
  || { check_fail "log bytes differ"; od -c bv.log | head -20; }

wine_run "$exe" log new.log >/dev/null 2>&1
head -c 3 new.log | od -An -tx1 | grep -q 'ef bb bf' && check_fail "a new log begins with a byte-order mark" \
  || { grep -a -q "^$stamp" new.log && check_pass "a new log begins with its first stamp, no byte-order mark" \
       || check_fail "new log: $(od -c new.log | head -3)"; }

missing=$(wine_run "$exe" log "$(windows_path "$work/no-such-folder/bv.log")" 2>&1 | tr -d '\r')
[ "$missing" = "LOG -11 3" ] && [ ! -e "$work/no-such-folder" ] \
  && check_pass "a log in a missing folder: ERR_FILE_OPEN, system error 3, nothing created" \
  || check_fail "missing folder: '$missing'"

# ---- the component files, with a resource image larger than the blocks they are read in
"$BV_NATIVE_DIR/tools/bvpack/bvpack" demo . >/dev/null || check_fail "bvpack demo"
head -c 9437307 /dev/urandom >resource.img
"$BV_NATIVE_DIR/tools/bvpack/bvpack" make --product 9.8.7 --component 6.5.4 resource.img resource.bin \
  || check_fail "bvpack make"
out=$(wine_run "$exe" components "$(windows_path "$work/resource.img")" 2>&1 | tr -d '\r')
index=0
for name in bootmanager.sb usbmsc.sb bvmpsys.sb resource.bin; do
  index=$((index + 1))
  shown=$(sed -n "/^COMPONENT $index status 0\$/,/^image bytes/p" <<<"$out" | sed 1d)
  expected=$("$BV_NATIVE_DIR/tools/bvpack/bvpack" show "$name" | sed 1d)
  [ -n "$shown" ] && [ "$shown" = "$expected" ] && check_pass "$name loads from the current directory as bvpack shows it" \
    || check_fail "$name: '$shown' instead of '$expected'"
done
grep -qx 'RESOURCE SAME' <<<"$out" && check_pass "the 9 MiB resource image is read byte for byte" \
  || check_fail "resource image: $out"

rm -f resource.img
wine_stop
exit 0
