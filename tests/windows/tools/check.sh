#!/usr/bin/env bash
# The Windows tools write what their Linux builds write: component files and FAT images are
# byte-identical, and a bad argument fails the same way.
. "$(dirname "$0")/../wine.sh"
wine_prefix "tools-$BV_WIDTH"
work=$BV_ARTIFACTS/work
mkdir -p "$work/native" "$work/wine"

"$BV_NATIVE_DIR/tools/bvpack/bvpack" demo "$work/native" >/dev/null
out=$(wine_run "$BV_EXE_DIR/tools/bvpack/bvpack.exe" demo "$work/wine" 2>&1)
for f in bootmanager.sb usbmsc.sb bvmpsys.sb resource.bin; do
  if [ -s "$work/wine/$f" ] && cmp -s "$work/native/$f" "$work/wine/$f"; then
    check_pass "bvpack.exe demo writes $f as the Linux build does"
  else
    check_fail "bvpack.exe demo: $f differs or is missing ($out)"
  fi
done

# The first line names the file, whose path differs between the two.
shown=$(wine_run "$BV_EXE_DIR/tools/bvpack/bvpack.exe" show "$work/wine/usbmsc.sb" 2>&1 | tr -d '\r' | sed 1d)
expected=$("$BV_NATIVE_DIR/tools/bvpack/bvpack" show "$work/native/usbmsc.sb" 2>&1 | sed 1d)
[ -n "$expected" ] && [ "$shown" = "$expected" ] && check_pass "bvpack.exe show prints the Linux lines" \
  || check_fail "bvpack.exe show printed: $shown"

# A missing file: the same one-line refusal and exit status 1 (a program that did not run at all
# would also print nothing, so the text is checked, not only the exit code).
wine_run "$BV_EXE_DIR/tools/bvpack/bvpack.exe" show nothere >"$work/out" 2>&1; rc=$?
msg=$(tr -d '\r' <"$work/out")
[ "$msg" = "bvpack: nothere: cannot load: ERR_FILE_OPEN (-11)" ] && [ "$rc" -eq 1 ] \
  && check_pass "bvpack.exe refuses a missing file" || check_fail "bvpack.exe show nothere: '$msg' exit $rc"

for args in "20000" "--fat16 8500" "--sector-size 2048 300000"; do
  # shellcheck disable=SC2086
  "$BV_NATIVE_DIR/tools/fatimage/fatimage" $args "$work/native/fat.img" >/dev/null
  # shellcheck disable=SC2086
  wine_run "$BV_EXE_DIR/tools/fatimage/fatimage.exe" $args "$work/wine/fat.img" >/dev/null 2>&1
  if [ -s "$work/wine/fat.img" ] && cmp -s "$work/native/fat.img" "$work/wine/fat.img"; then
    check_pass "fatimage.exe $args writes the Linux image"
  else
    check_fail "fatimage.exe $args: image differs or is missing"
  fi
done
rm -rf "$work"
wine_stop
exit 0
