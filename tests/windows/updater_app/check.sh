#!/usr/bin/env bash
# BvUpdaterApp.exe itself under Wine, as a person at the screen meets it.
# - Wine reporting XP, with the log switch: the program finds no player and logs two failed
#   searches a pass; a second start brings the first one's search dialog to the front (over
#   Notepad) and ends silently; a real click on Cancel ends the first.
# - Wine reporting Windows 10: the program runs as on XP (the pass-through transport), not as
#   an unknown Windows without a transport, whose log says so; a version outside every class
#   is run for the contrast.
# - Every window in English, German and Japanese, the language chosen as the program chooses
#   it (the user's locale): the search dialog of BvUpdaterApp.exe; the main dialog idle and
#   mid-run, the version details, the About box and the error box with details folded and
#   unfolded of BvUpdaterApp-sim.exe (the same program with an emulated player). The windows
#   are clicked through with the mouse (xdotool); window_check.exe compares each with its
#   template (or the box with its layout) and the language module and saves a screenshot
#   (PNG files in the artifacts).
. "$(dirname "$0")/../wine.sh"
top=$(cd "$(dirname "$0")/../../.." && pwd)

if [ "${1:-}" != in-display ]; then
  wine_prefix "updater-app-$BV_WIDTH"
  wine_version winxp
  # Without a virtual desktop a window brought to the front stays under the others on the
  # X screen.
  wine_virtual_desktop 1024x768
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The user language as Wine takes it: from the Unix locale named in the environment.
locale_of() { case $1 in 0407) echo de_DE.UTF-8 ;; 0411) echo ja_JP.UTF-8 ;; *) echo C ;; esac; }

work=$BV_ARTIFACTS/program
mkdir -p "$work"
cp "$BV_EXE_DIR"/BvUpdaterApp.exe "$BV_EXE_DIR"/BvUpdaterApp-sim.exe "$BV_EXE_DIR"/bvmp*.dll "$work/"
"$BV_NATIVE_DIR/tools/bvpack/bvpack" demo "$work" >/dev/null || check_fail "bvpack demo"
cd "$work" || exit 1
harness=$BV_EXE_DIR/tests/windows/updater_app/window_check.exe
# probe LANGID ARGS...: window_check.exe in the same user language as the program, whose dialog
# base units follow its fonts.
probe() { LC_ALL=$(locale_of "$1") "$WINE" "$harness" "$@" 2>/dev/null | tr -d '\r'; }

# start NAME LANGID SWITCHES...: the program in the background, in that user language; its
# exit status lands in NAME.rc.
start() {
  local name=$1 lang=$2; shift 2
  rm -f "$BV_ARTIFACTS/$name.rc"
  ( LC_ALL=$(locale_of "$lang") timeout 180 "$WINE" BvUpdaterApp.exe "$@" 2>/dev/null
    echo $? >"$BV_ARTIFACTS/$name.rc" ) &
}
# ended NAME: the program's Wine process is gone within 15 s; prints its exit status.
ended() {
  for _ in $(seq 1 150); do
    [ -s "$BV_ARTIFACTS/$1.rc" ] && { cat "$BV_ARTIFACTS/$1.rc"; return 0; }
    sleep 0.1
  done
  return 1
}
# click LANGID KIND ID: the mouse pressed and released over a control, as a person clicks.
click() {
  local point
  point=$(probe "$1" point "$2" "$3")
  set -- $point
  [ "${1:-}" = POINT ] || { check_fail "no point to click: $point"; return 1; }
  xdotool mousemove "$2" "$3"; sleep 0.3; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
}
# check_window LANGID KIND SHOT [CODE]: window_check.exe's findings, and its screenshot kept
# as a PNG file that must not be blank.
check_window() {
  local lang=$1 kind=$2 shot=$3 code=${4:-} out bmp=$BV_ARTIFACTS/$3.bmp colours
  out=$(probe "$lang" check "$kind" "$(windows_path "$bmp")" $code)
  printf '%s\n' "$out" | sed -n "s/^\(PASS\|FAIL\) /\1 $lang /p"
  if ! grep -q '^DONE 0 failures' <<<"$out"; then
    check_fail "$lang: window_check.exe $kind: $(tail -1 <<<"$out")"
    # What was on the screen instead, and which windows, for a look.
    xwd -root -silent | convert xwd:- "$BV_ARTIFACTS/$shot-screen.png"
    probe "$lang" windows >"$BV_ARTIFACTS/$shot-windows.txt"
  fi
  if [ -s "$bmp" ] && convert "$bmp" "$BV_ARTIFACTS/$shot.png" && rm -f "$bmp"; then
    # A drawn window has its frame, texts and controls: many colours, not one.
    colours=$(identify -format '%k' "$BV_ARTIFACTS/$shot.png")
    [ "$colours" -ge 8 ] && check_pass "$lang: $shot screenshot drawn ($colours colours)" \
      || check_fail "$lang: $shot screenshot looks blank ($colours colours)"
  else
    check_fail "$lang: no $shot screenshot"
  fi
}

# The English texts of the log: the player not found (status -22), the recovery device not
# opened (-14) and no transport (-27), from the language module's source.
rc_text() { sed -n "s/^    $1, \"\(.*\)\"\$/\1/p" "$top/resources/lang/bvmp0409.rc"; }
not_found=$(rc_text 130) no_recovery=$(rc_text 122) no_transport=$(rc_text 135)
[ -n "$not_found" ] && [ -n "$no_recovery" ] && [ -n "$no_transport" ] || check_fail "texts 130, 122, 135 not read"

# wait_lines FILE N: until the log has N lines (at most 30 s).
wait_lines() {
  for _ in $(seq 1 300); do
    [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
# search_passes FILE FIRST: every line a "%c: " stamp and a CR LF, the lines in passes of two
# (FIRST, then the recovery device's failure); prints the number of passes, fails otherwise.
search_passes() {
  awk -v first="$1" -v second="$no_recovery" '
    { if ($0 !~ /\r$/) bad = bad " no CR LF at line " NR; sub(/\r$/, "")
      if ($0 !~ /^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]: /) bad = bad " no stamp at line " NR
      text = substr($0, 20)
      if (text != (NR % 2 ? first : second)) bad = bad " line " NR ": " text }
    END { if (bad != "" || NR < 4 || NR % 2) { print "bad" bad; exit 1 } print NR / 2 }' "$2"
}

# ---------------------------------------------------------------- XP: passes, second start, Cancel
start first 0409 -log run.log
check_window 0409 search search-0409
wait_lines run.log 4 || check_fail "run.log has fewer than 4 lines after 30 s"

"$WINE" notepad 2>/dev/null &
for _ in $(seq 1 100); do grep -q '^FOREGROUND .*Notepad' <<<"$(probe 0409 foreground)" && break; sleep 0.1; done
before=$(probe 0409 foreground)
grep -q '^ON TOP .*Notepad' <<<"$before" && check_pass "Notepad in front before the second start" \
  || check_fail "Notepad not in front: $before"
windows_before=$(probe 0409 windows | sort)
xwd -root -silent | convert xwd:- "$BV_ARTIFACTS/second-start-before.png"

search_title="Searching for the player - Update..."
t=$SECONDS
LC_ALL=C timeout 60 "$WINE" BvUpdaterApp.exe -log second.log 2>/dev/null
second=$?
after=$(probe 0409 foreground)
xwd -root -silent | convert xwd:- "$BV_ARTIFACTS/second-start-after.png"
[ $second -eq 0 ] && check_pass "the second start ended with 0 in $((SECONDS - t)) s" \
  || check_fail "the second start ended with $second"
grep -qxF "FOREGROUND $search_title" <<<"$after" && grep -qxF "ON TOP $search_title" <<<"$after" \
  && check_pass "the second start brought the first one's search dialog to the front, over Notepad" \
  || check_fail "after the second start: $after"
[ "$(probe 0409 windows | sort)" = "$windows_before" ] && check_pass "... with no window of its own" \
  || check_fail "the windows changed: $(probe 0409 windows | tr '\n' ';')"
[ -f second.log ] && [ ! -s second.log ] && check_pass "... and nothing in its log" \
  || check_fail "the second start's log: $(cat second.log 2>/dev/null)"
[ ! -s "$BV_ARTIFACTS/first.rc" ] && check_pass "the first instance runs on" || check_fail "the first instance ended"

click 0409 search 2
status=$(ended first) && check_pass "Cancel ended the program (status $status)" \
  || check_fail "the program still runs 15 s after Cancel"
[ "${status:-}" = 0 ] || check_fail "the program ended with ${status:-nothing} after Cancel"
[ -z "$(probe 0409 windows | grep -F "$search_title")" ] && check_pass "... and its search dialog is gone" \
  || check_fail "the search dialog is still there"
lines=$(wc -l <run.log)
sleep 1
passes=$(search_passes "$not_found" run.log) \
  && check_pass "XP: $passes search passes logged, each the player and the recovery device not found" \
  || check_fail "XP log: $passes"
[ "$(wc -l <run.log)" -eq "$lines" ] && check_pass "... the log ends with a whole pass and grows no more" \
  || check_fail "the log grew after the program ended"

# ---------------------------------------------------------------- Windows 10 and an unknown version
"$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null  # Notepad goes
for version in win10 win31; do
  wine_version $version
  start $version 0409 -log $version.log
  wait_lines $version.log 4 || check_fail "$version.log has fewer than 4 lines after 30 s"
  click 0409 search 2
  status=$(ended $version) && [ "$status" = 0 ] || check_fail "$version: no end after Cancel (${status:-})"
done
passes=$(search_passes "$not_found" win10.log) \
  && check_pass "Windows 10 runs as XP (class 3): $passes passes, the player searched for and not found" \
  || check_fail "Windows 10 log: $passes"
passes=$(search_passes "$no_transport" win31.log) \
  && check_pass "Windows 3.1 for contrast (class 6): $passes passes, each without a transport" \
  || check_fail "Windows 3.1 log: $passes"
wine_version winxp

# ---------------------------------------------------------------- every window in three languages
# The search dialog from BvUpdaterApp.exe (English above); the windows that need a player
# from BvUpdaterApp-sim.exe, whose player is an emulated one in a file. Its commands take
# 50 real milliseconds each, so the run can be looked at while it goes on; the last read-back
# of its verification fails with a device error, which the program reports with details.
fault='fail op=0xC0 fn=0x13 nth=38 code=0x0501'
failure=23  # ERR_SCSI_COMMAND, the run's exit status
for lang in 0409 0407 0411; do
  if [ $lang = 0411 ]; then
    wine_link_japanese_font
  fi
  if [ $lang != 0409 ]; then
    start search-$lang $lang
    check_window $lang search search-$lang
    click $lang search 2
    status=$(ended search-$lang) && [ "$status" = 0 ] && check_pass "$lang: Cancel ended the program" \
      || check_fail "$lang: no end after Cancel (${status:-})"
  fi

  player=$work/player-$lang.bvp
  "$BV_NATIVE_DIR/tools/bvplayer/bvplayer" new "$player" >/dev/null \
    && "$BV_NATIVE_DIR/tools/bvplayer/bvplayer" fault "$player" "$fault" || check_fail "bvplayer new $player"
  rm -f "$BV_ARTIFACTS/run-$lang.rc"
  ( LC_ALL=$(locale_of $lang) BVSIM_COMMAND_MS=50 BVSIM_PLAYER=$(windows_path "$player") \
      timeout 300 "$WINE" BvUpdaterApp-sim.exe 2>/dev/null; echo $? >"$BV_ARTIFACTS/run-$lang.rc" ) &
  check_window $lang main main-$lang
  click $lang main 1017                     # Show details
  check_window $lang details details-$lang
  click $lang details 1 && probe $lang gone details
  probe $lang about >/dev/null              # the system menu's About
  check_window $lang about about-$lang
  click $lang about 1 && probe $lang gone about
  click $lang main 1012                     # Start: the unformatted data area is to be formatted
  click $lang question 6                    # Yes
  check_window $lang running running-$lang
  check_window $lang folded box-folded-$lang -$failure
  click $lang folded 1009                   # Details >>
  check_window $lang unfolded box-unfolded-$lang -$failure
  click $lang unfolded 1 && probe $lang gone unfolded
  click $lang main 1                        # Close
  status=$(ended run-$lang) && [ "$status" = $failure ] \
    && check_pass "$lang: the program ended with the failure's status $status when closed" \
    || check_fail "$lang: BvUpdaterApp-sim.exe ended with '${status:-nothing}'"
done

"$WINESERVER" -k 2>/dev/null
exit 0
