#!/usr/bin/env bash
# bvupdater as a person meets it in a terminal (tmux): the first run makes the demo player and
# files, the search finds the player, the main window shows the old and the new version, Start
# asks before formatting, the bars run to the result, Close ends the program with status 0; a
# second run sees the player updated. Then bvupdater's own options: --help, a bad option, a
# file that is no player image (refused, untouched).
#   bvupdater_face_test.sh BVUPDATER
set -uo pipefail
bvupdater=$(realpath "$1")
session=bvupd-$$
work=$(mktemp -d)
failures=0
check() {  # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then echo "PASS $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# A tmux server of its own: others on the machine may start or end the default one.
tmux() { command tmux -L "$session" "$@"; }
screen() { tmux capture-pane -p -t "$window" 2>/dev/null; }
# Waits up to 20 s for TEXT on the screen (a loaded machine may be slow to draw).
wait_for() {
  for _ in $(seq 1 200); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  echo "--- screen without '$1':"; screen; return 1
}
trap 'tmux kill-server 2>/dev/null; rm -rf "$work"' EXIT

# Each run in a session of its own on the one server; the state folder is fresh for the first.
run_in_tmux() {  # run_in_tmux NAME
  window=$1
  tmux new-session -d -s "$window" -x 110 -y 45 \
    "cd '$work' && XDG_STATE_HOME='$work/state' '$bvupdater'; echo EXIT=\$?; sleep 60"
}

run_in_tmux first
check "the main window shows the demo player's older version" wait_for "[ 002.004.030 ]"
check "... and the version of the demo files" wait_for "[ 002.005.030 ]"
check "... with its keys" wait_for "[T] Start"
check "the demo player was made in the state folder" test -f "$work/state/bvupdater/player.bvp"
check "... beside the demo component files" test -f "$work/state/bvupdater/firmware/usbmsc.sb"

tmux send-keys -t "$window" t
check "Start asks before formatting the data area" wait_for "Do you want to continue?"
tmux send-keys -t "$window" y
check "the run ends with its result and full bars" wait_for "100%  [ The firmware update was completed successfully. ]"
check "... the player now holds the new version" \
  bash -c "[ \$(command tmux -L $session capture-pane -p -t $window | grep -c '\[ 002.005.030 \]') -eq 2 ]"
tmux send-keys -t "$window" c
check "Close ends the program with status 0" wait_for "EXIT=0"

run_in_tmux second
check "the next run finds the player updated" wait_for "[T] Start"
check "... both versions are the new one" \
  bash -c "[ \$(command tmux -L $session capture-pane -p -t $window | grep -c '\[ 002.005.030 \]') -eq 2 ]"
tmux send-keys -t "$window" c
check "... and Close ends it" wait_for "EXIT=0"

# A format on Windows 98 ends with a chip reset: the saved player must still be found by the
# next run (a player saved while it restarted stayed off the bus there and was searched for
# forever).
w98=(--player "$work/state/bvupdater/player.bvp" --firmware "$work/state/bvupdater/firmware" --os 98)
timeout 60 "$bvupdater" "${w98[@]}" -- -unattended </dev/null >/dev/null 2>&1; status=$?
check "an unattended update with format on Windows 98 ends with status 0" test $status -eq 0
timeout 60 "$bvupdater" "${w98[@]}" -- -unattended -log w98.log </dev/null >/dev/null 2>&1; status=$?
check "... and the next run finds the player and updates it" test $status -eq 0
check "... as its log says" grep -q "The firmware update was completed successfully" "$work/state/bvupdater/firmware/w98.log"

help=$("$bvupdater" --help)
check "--help lists the options" grep -q -- "--limited-user" <<<"$help"
check "... and says that the program's switches follow" grep -q -- "-h in English lists them" <<<"$help"
"$bvupdater" --os 95 2>"$work/err"; status=$?
check "a bad option: exit status 2" test $status -eq 2
check "... and one line that says why" test "$(wc -l <"$work/err")" -eq 1
printf 'not a player' >"$work/other.bin"
XDG_STATE_HOME="$work/state" "$bvupdater" --player "$work/other.bin" </dev/null >/dev/null 2>"$work/err"; status=$?
check "a file that is no player image is refused" test $status -eq 2
check "... and left untouched" test "$(cat "$work/other.bin")" = "not a player"

echo "$failures failed"
[ $failures -eq 0 ]
