#!/usr/bin/env bash
# The program's icons load at the sizes the program asks for, and its searching clip opens
# and plays in a real animation control (art_check.exe, built with the same resource lines
# as the program). Screenshots of the clip playing stay in the artifacts.
. "$(dirname "$0")/../wine.sh"

if [ "${1:-}" != in-display ]; then
  wine_prefix "program-art-$BV_WIDTH"
  wine_virtual_desktop 640x360
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

exe=$BV_EXE_DIR/tests/windows/program_art/art_check.exe
art=$BV_EXE_DIR/resources/program_art
out=$BV_ARTIFACTS/art_check.out
stop=$BV_ARTIFACTS/stop
rm -f "$stop"
timeout 300 "$WINE" "$exe" "$(windows_path "$art")" "$(windows_path "$stop")" >"$out" 2>&1 &
pid=$!

for _ in $(seq 1 1200); do
  grep -q '^READY' "$out" 2>/dev/null && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
if grep -q '^READY' "$out"; then
  # Two screenshots a little more than a frame apart: the clip is seen moving.
  xwd -root -silent | convert xwd:- -crop 640x360+0+0 +repage "$BV_ARTIFACTS/playing-1.png"
  sleep 0.4
  xwd -root -silent | convert xwd:- -crop 640x360+0+0 +repage "$BV_ARTIFACTS/playing-2.png"
fi
touch "$stop"
wait $pid
rc=$?
tr -d '\r' <"$out" | grep -v '^READY'

if [ $rc -eq 0 ] && grep -q '^DONE 0 failures' "$out"; then
  check_pass "art_check.exe ran to the end (exit 0)"
else
  check_fail "art_check.exe exit $rc"
fi
if [ -s "$BV_ARTIFACTS/playing-1.png" ] && [ -s "$BV_ARTIFACTS/playing-2.png" ]; then
  differing=$(compare -metric AE "$BV_ARTIFACTS/playing-1.png" "$BV_ARTIFACTS/playing-2.png" null: 2>&1)
  [ "${differing%% *}" != 0 ] && check_pass "the screenshots differ where the clip plays ($differing pixels)" \
    || check_fail "the two screenshots are the same"
else
  check_fail "no screenshots taken"
fi
"$WINESERVER" -k 2>/dev/null
exit 0
