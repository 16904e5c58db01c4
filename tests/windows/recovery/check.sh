#!/usr/bin/env bash
# The recovery device on the real Windows API: the Wine prefix gets a DOS device
# "BvMp3RecDevice3" that is a FIFO, so the program finds it after three names that fail, and
# what it writes arrives on the Linux side. recovery_check.exe runs the program's own code with
# the Win32 platform: the seam's overlapped write, then OpenRecoveryPlayer and RecoveryDownload
# with a reader (the image arrives whole) and without one (a write times out and is cancelled).
. "$(dirname "$0")/../wine.sh"
wine_prefix "recovery-$BV_WIDTH"
work=$BV_ARTIFACTS/work
mkdir -p "$work"
exe=$BV_EXE_DIR/tests/windows/recovery/recovery_check.exe
fifo=$work/recovery-device
rm -f "$fifo"
mkfifo "$fifo"
ln -sfn "$fifo" "$WINEPREFIX/dosdevices/bvmp3recdevice3"

# run MODE: the program in the work folder (it loads usbmsc.sb from there): its output and its
# exit status. Wine's own messages (its system processes share the error stream) go to a log.
run() {
  (cd "$work" && timeout 120 "$WINE" "$exe" "$1" >"$work/out" 2>>"$BV_ARTIFACTS/wine-stderr.log")
  local rc=$?
  tr -d '\r' <"$work/out"
  echo "exit: $rc"
}
# A reader ends when the program closes the device; one the program never opened is stopped.
stop_reader() {
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# expect WHAT OUTPUT EXPECTED
expect() {
  if [ "$2" = "$3" ]; then check_pass "$1"; else check_fail "$1"; printf '%s\n--- expected\n%s\n' "$2" "$3"; fi
}

cat "$fifo" >/dev/null &
reader=$!
out=$(run seam)
stop_reader $reader
expect "the completion routine runs only in an alertable wait of the writing thread, after a set event" "$out" \
"write started: 1
plain wait: 0x102 runs 0
alertable wait of another thread: 0x102 runs 0
alertable wait, event set: 0x0 runs 0
alertable wait: 0xc0 runs 1
routine: error 0 bytes 4096 on the writing thread 1 with its record 1
exit: 0"

# 8193 bytes: two chunks of 4096 and one of 1.
head -c 8193 /dev/urandom >"$work/image.bin"
"$BV_NATIVE_DIR/tools/bvpack/bvpack" make "$work/image.bin" "$work/usbmsc.sb" >/dev/null
cat "$fifo" >"$work/received.bin" &
reader=$!
out=$(run send)
stop_reader $reader
expect "the image goes to BvMp3RecDevice3 in three chunks, the device destroyed" "$out" \
'open: 0
device: \\.\BvMp3RecDevice3
system error: 2
download: 0
task: 1 chunks 3 steps 3
recovery device kept: 0
routines still queued: 0
exit: 0'
cmp -s "$work/image.bin" "$work/received.bin" && check_pass "the device side received the image byte for byte" \
  || check_fail "received $(stat -c %s "$work/received.bin") bytes, not the image"

# Nobody reads: the FIFO takes 64 KiB, and the 17th chunk never completes.
head -c 100000 /dev/urandom >"$work/image.bin"
"$BV_NATIVE_DIR/tools/bvpack/bvpack" make "$work/image.bin" "$work/usbmsc.sb" >/dev/null
rm -f "$fifo"
mkfifo "$fifo"
out=$(run send)
expect "a write that does not complete is timed out and cancelled, and its routine has run" "$out" \
'open: 0
device: \\.\BvMp3RecDevice3
system error: 2
download: -16
task: 1 chunks 25 steps 16
recovery device kept: 0
routines still queued: 0
exit: 0'

rm -rf "$work"
wine_stop
exit 0
