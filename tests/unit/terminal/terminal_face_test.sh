#!/usr/bin/env bash
# The terminal face as a person meets it: bvtkdemo in a real terminal (tmux), a message box
# with details unfolded, folded and answered by keys, the main dialog's bars redrawn in
# place; and in a pipe, plain lines with the answer taken.
#   terminal_face_test.sh BVTKDEMO
set -uo pipefail
demo=$1
server=bvtk-$$
case_number=0
failures=0
check() {  # check WHAT COMMAND...
  local what=$1; shift
  if "$@"; then echo "PASS $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
# A tmux server of its own: others on the machine may start or end the default one.
tmux() { command tmux -L "$server" "$@"; }
export -f tmux
export server session
# Each case gets a session of its own; all end with the server (ending the last session would
# stop the server while the next case may be reaching for it).
new_case() {
  case_number=$((case_number + 1)); session=case$case_number
  tmux new-session -d -s "$session" -x 100 -y 30 "$1"
}
screen() { tmux capture-pane -p -t "$session"; }
# Waits up to 20 s for TEXT on the screen (a loaded machine may be slow to draw).
wait_for() {
  for _ in $(seq 1 200); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  echo "--- screen without '$1':"; screen; return 1
}
trap 'tmux kill-server 2>/dev/null' EXIT

new_case "$demo message 0 'The player did not carry out a command.' 'Report of the player:\nPlayer error 0x0501'; echo EXIT=\$?; sleep 60"
check "the box shows its caption, message and keys" wait_for "[O] OK (Enter)  [D] Details »  [Esc] cancel"
check "the caption is the title" wait_for "== Error =="
check "the details start folded away" bash -c "! tmux capture-pane -p -t $session | grep -q 'Player error 0x0501'"
tmux send-keys -t "$session" d
check "D unfolds the details" wait_for "Player error 0x0501"
check "... and the key line offers folding" wait_for "[D] Details «"
tmux send-keys -t "$session" d
check "D again folds them" wait_for "[D] Details »"
check "... and they are gone" bash -c "! tmux capture-pane -p -t $session | grep -q 'Player error 0x0501'"
tmux send-keys -t "$session" x
sleep 0.3
check "a key that means nothing leaves the box up" wait_for "[O] OK (Enter)"
tmux send-keys -t "$session" Enter
check "Enter answers OK" wait_for "answer 1"

new_case "$demo message 4 'Format the data area?' 'All files go.'; sleep 60"
check "a question offers Yes, No and Details, not OK" wait_for "[Y] Yes  [N] No  [D] Details »  [Esc] cancel"
tmux send-keys -t "$session" n
check "N answers No" wait_for "answer 7"

new_case "$demo progress 3 150; sleep 60"
check "the main dialog's keys, only the enabled ones" wait_for "[S] Show details  [F] Format Data Area  [T] Start  [C] Close (Enter)"
tmux send-keys -t "$session" t
check "Start moves the bars, redrawn in place" wait_for "[ Task 2 of 3 ]"
check "during the run only Esc is offered" wait_for "[Esc] cancel"
check "... and the block is drawn once" bash -c "[ \$(tmux capture-pane -p -t $session | grep -c '== Update ==') -eq 1 ]"
check "the run ends with full bars" wait_for "100%  [ Done ]"
tmux send-keys -t "$session" c
check "C closes the dialog" wait_for "result 1"

# In a pipe: plain lines, each message with the answer taken.
out=$(printf 'n\n' | "$demo" message 4 'Format?' 'Why' | cat)
expected=$'== Option ==\n  Format?\n  Why\n  > No\nanswer 7'
check "a pipe gets plain lines and the answer taken" [ "$out" = "$expected" ]
[ "$out" = "$expected" ] || printf '%s\n' "--- got:" "$out"
out=$(printf 't\n\n' | "$demo" progress 2 1 | cat)
check "each task text once in a pipe" [ "$(grep -c 'Task 1 of 2' <<<"$out")" -eq 1 ]
out=$("$demo" message 0 'Failed' </dev/null | cat)
check "without input the box takes Enter" grep -q '^  > OK$' <<<"$out"

echo "$failures failed"
[ $failures -eq 0 ]
