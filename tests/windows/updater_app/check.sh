#!/usr/bin/env bash
# BvUpdaterApp.exe itself under Wine: the first instance finds no player and keeps its search
# dialog up (screenshot); a second start finds that window by its title, brings it to the
# front and ends silently with status 0.
. "$(dirname "$0")/../wine.sh"

if [ "${1:-}" != in-display ]; then
  wine_prefix "updater-app-$BV_WIDTH"
  wine_version winxp
  # Each top-level window an X window of its own, named by its title, for xdotool.
  wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

work=$BV_ARTIFACTS/program
mkdir -p "$work"
cp "$BV_EXE_DIR"/BvUpdaterApp.exe "$BV_EXE_DIR"/bvmp*.dll "$work/"
"$BV_NATIVE_DIR/tools/bvpack/bvpack" demo "$work" >/dev/null || check_fail "bvpack demo"
cd "$work" || exit 1

# find_window TITLE: the X window of that title, waiting up to 60 s.
find_window() {
  local id
  for _ in $(seq 1 600); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
screenshot() {  # screenshot NAME: the screen as PNG; must not stay blank (a window drawing)
  local png=$BV_ARTIFACTS/$1.png colours=0
  for _ in $(seq 1 50); do
    xwd -root -silent | convert xwd:- "$png"
    colours=$(identify -format '%k' "$png")
    [ "$colours" -ge 8 ] && break
    sleep 0.2
  done
  [ "$colours" -ge 8 ] && check_pass "$1 screenshot drawn ($colours colours)" \
    || check_fail "$1 screenshot looks blank ($colours colours)"
}

search_title="Searching for the player - Update..."
( timeout 180 "$WINE" BvUpdaterApp.exe; echo $? >"$BV_ARTIFACTS/first.rc" ) &
search=$(find_window "$search_title") && check_pass "the first instance shows its search dialog" \
  || check_fail "no window '$search_title'"
screenshot search

timeout 60 "$WINE" BvUpdaterApp.exe
second=$?
[ $second -eq 0 ] && check_pass "a second start ends with 0" || check_fail "the second start ended with $second"
[ -z "$(xdotool search --name '^Error$' 2>/dev/null)" ] && check_pass "... without a message" \
  || check_fail "the second start showed an error box"

# The first instance searches on; the check ends it with the prefix's server.
"$WINESERVER" -k 2>/dev/null
exit 0
