#!/usr/bin/env bash
# The program's dialogs as a person meets them in a terminal (tmux): the search dialog, the
# main dialog with the player's versions, the version details, the format question, a run
# with its result, an update that keeps the data area, and Close.
#   dialogs_face_test.sh DIALOGS_DEMO
set -uo pipefail
demo=$1
session=bvdlg-$$
failures=0
check() {  # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then echo "PASS $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# A tmux server of its own: others on the machine may start or end the default one.
tmux() { command tmux -L "$session" "$@"; }
export -f tmux
export session
screen() { tmux capture-pane -p -t "$session"; }
# Waits up to 20 s for TEXT on the screen (a loaded machine may be slow to draw).
wait_for() {
  for _ in $(seq 1 200); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  echo "--- screen without '$1':"; screen; return 1
}
gone() { ! screen | grep -qF -- "$1"; }
trap 'tmux kill-server 2>/dev/null' EXIT

tmux new-session -d -s "$session" -x 110 -y 40 "$demo; echo EXIT=\$?; sleep 60"
check "the search dialog searches" wait_for "== Searching for the player - Update... =="
check "... with Cancel" wait_for "[C] Cancel"
check "the main dialog shows the player's version and the new one" wait_for "[ 000.009.003 ]"
check "... the new version" wait_for "[ 001.002.003 ]"
check "... its keys" wait_for "[S] Show details  [F] Format data area  [T] Start  [C] Close (Enter)"
check "... and the box checked" wait_for "[x] Format data area"

tmux send-keys -t "$session" s
check "Show details opens the details" wait_for "== Firmware details =="
check "... with each file's path from the current directory" wait_for "[ C:\\BvUpdater\\usbmsc.sb ]"
check "... and the chip revision" wait_for "Chip version  [ 3 ]"
tmux send-keys -t "$session" Enter
check "Enter closes the details" bash -c "for i in \$(seq 1 200); do tmux capture-pane -p -t $session | grep -q 'Firmware details' || exit 0; sleep 0.1; done; exit 1"

tmux send-keys -t "$session" t
check "Start with the box checked asks before formatting" wait_for "Do you want to continue?"
tmux send-keys -t "$session" y
check "the run ends with its result and full bars" wait_for "100%  [ The firmware update was completed successfully. ]"
check "... and the player's new version" bash -c "[ \$(tmux capture-pane -p -t $session | grep -c '\[ 001.002.003 \]') -eq 2 ]"

tmux send-keys -t "$session" f
check "F unchecks the box without a question" wait_for "[ ] Format data area"
tmux send-keys -t "$session" t
check "an update that keeps the data area ends with the box checked again" wait_for "[x] Format data area"
tmux send-keys -t "$session" c
check "C closes the dialog" wait_for "result 1"
check "... and the demo ends cleanly" wait_for "EXIT=0"

echo "$failures failed"
[ $failures -eq 0 ]
