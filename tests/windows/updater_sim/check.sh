#!/usr/bin/env bash
# BvUpdaterApp-sim.exe under Wine: the real program with its Windows face and the simulated PC
# on the player's side. Updates of a player image made with old firmware: on Windows 98,
# unattended, formatting its unformatted data drive; on XP keeping the data drive (a file kept
# byte for byte, the old firmware's settings file deleted); on XP unattended with -format.
# This product's "Format Data Area" box starts checked and -quiet asks nothing, so an
# unattended run always formats: the run that keeps the data unchecks the box and presses
# Start with the keyboard, as a person would. bvplayer, mtools and fsck.fat judge the player
# image afterwards and the log judges the run; exit codes alone are never trusted. A run
# without a usable player image must fail and write nothing.
. "$(dirname "$0")/../wine.sh"

if [ "${1:-}" != in-display ]; then
  wine_prefix "updater-sim-$BV_WIDTH"
  wine_version winxp
  # Each top-level window an X window of its own, named by its title, for xdotool.
  wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

bvplayer=$BV_NATIVE_DIR/tools/bvplayer/bvplayer
bvpack=$BV_NATIVE_DIR/tools/bvpack/bvpack
# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

program=$BV_ARTIFACTS/program   # the program's folder: the new component files
old=$BV_ARTIFACTS/old-firmware  # component files of version 1.0.0
mkdir -p "$program" "$old"
cp "$BV_EXE_DIR"/BvUpdaterApp-sim.exe "$BV_EXE_DIR"/bvmp*.dll "$program/" || check_fail "no BvUpdaterApp-sim.exe"
"$bvpack" demo "$program" >/dev/null || check_fail "bvpack demo"
# Images as large as the new ones: the player's drives, sized for the old files, fit the new
# firmware, so an update may keep the data drive.
for name in bootmanager.sb usbmsc.sb bvmpsys.sb resource.bin; do
  size=$("$bvpack" show "$program/$name" | sed -n 's/^image bytes: //p')
  head -c "${size:-0}" /dev/urandom >"$BV_ARTIFACTS/old.img"
  "$bvpack" make --product 1.0.0 --component 1.0.0 "$BV_ARTIFACTS/old.img" "$old/$name" >/dev/null \
    || check_fail "bvpack make $name"
done

# The shipped program holds nothing of the simulation.
if grep -qa 'BVSIM_PLAYER' "$program/BvUpdaterApp-sim.exe" && ! grep -qa 'BVSIM' "$BV_EXE_DIR/BvUpdaterApp.exe"; then
  check_pass "BvUpdaterApp.exe holds no simulation, BvUpdaterApp-sim.exe does"
else
  check_fail "the simulation's strings are where they should not be"
fi

# run_sim NAME DIR PLAYER [SWITCHES...]: the program in DIR (its current directory) on the
# player image PLAYER; status in $BV_ARTIFACTS/NAME.rc, stderr in NAME.err.
run_sim() {
  local name=$1 dir=$2 player=$3
  shift 3
  (cd "$dir" && BVSIM_PLAYER=$(windows_path "$player") timeout 120 "$WINE" "$program/BvUpdaterApp-sim.exe" "$@" \
    2>"$BV_ARTIFACTS/$name.err")
  echo $? >"$BV_ARTIFACTS/$name.rc"
}
status_of() { cat "$BV_ARTIFACTS/$1.rc"; }
log_lines() { tr -d '\r' <"$1"; }

# versions_match: every system drive of the player holds the versions of its component file.
versions_match() {
  local shown tag file want
  shown=$("$bvplayer" show "$player") || return 1
  for pair in 0x50:bootmanager.sb 0x01:usbmsc.sb 0x00:bvmpsys.sb 0x02:resource.bin; do
    tag=${pair%%:*} file=${pair#*:}
    want=$("$bvpack" show "$1/$file" | awk -F': ' '/^product version/ {p=$2} /^component version/ {c=$2} END {print "product " p " component " c}')
    grep -qx "versions $tag: $want" <<<"$shown" || { echo "drive $tag: want '$want'"; grep "versions $tag" <<<"$shown"; return 1; }
  done
}

# data_partition IMAGE OUT: the FAT partition of the exported data drive, cut out exactly.
data_partition() {
  local start size
  read -r start size < <(sfdisk -d "$1" | sed -n 's/.*start= *\([0-9]*\), *size= *\([0-9]*\).*/\1 \2/p' | head -1)
  [ -n "$start" ] && [ -n "$size" ] || return 1
  dd if="$1" of="$2" bs=512 skip="$start" count="$size" status=none
}

# A log ends with the run's success and has no failure in it.
log_succeeded() {
  local lines
  lines=$(log_lines "$1") || return 1
  [ "$(tail -1 <<<"$lines" | sed 's/^[^:]*:[^:]*:[^:]*: //')" = "The firmware update was completed successfully." ] \
    && ! grep -qiE 'fail|error|could not|cannot|not found' <<<"$lines"
}

# ---- no usable player image: a message, a status other than 0, nothing written
player=$BV_ARTIFACTS/player.bvp
run_sim missing "$program" "$BV_ARTIFACTS/missing.bvp" -unattended -log missing.log
if [ "$(status_of missing)" != 0 ] && grep -q 'missing.bvp' "$BV_ARTIFACTS/missing.err" \
   && [ ! -e "$BV_ARTIFACTS/missing.bvp" ] && [ ! -e "$BV_ARTIFACTS/missing.bvp.tmp" ] && [ ! -e "$program/missing.log" ]; then
  check_pass "a missing player image: status $(status_of missing), '$(tr -d '\r' <"$BV_ARTIFACTS/missing.err")', nothing written"
else
  check_fail "a missing player image: status $(status_of missing), stderr '$(cat "$BV_ARTIFACTS/missing.err")'"
fi
echo "not a player" >"$BV_ARTIFACTS/text.bvp"
cp "$BV_ARTIFACTS/text.bvp" "$BV_ARTIFACTS/text.orig"
run_sim text "$program" "$BV_ARTIFACTS/text.bvp" -unattended
if [ "$(status_of text)" != 0 ] && grep -q 'not a player image' "$BV_ARTIFACTS/text.err" \
   && cmp -s "$BV_ARTIFACTS/text.bvp" "$BV_ARTIFACTS/text.orig"; then
  check_pass "a file that is no player image: status $(status_of text), the file untouched"
else
  check_fail "a file that is no player image: status $(status_of text), stderr '$(cat "$BV_ARTIFACTS/text.err")'"
fi

# ---- Windows 98 (ASPI, VWIN32): old firmware again, and the unformatted data drive formatted
"$bvplayer" new "$player" --capacity 64M --firmware "$old" >/dev/null || check_fail "bvplayer new"
BVSIM_OS=98 run_sim win98 "$old" "$player" -unattended -log run98.log
if [ "$(status_of win98)" = 0 ] && log_succeeded "$old/run98.log" && versions_match "$old" \
   && "$bvplayer" ls "$player" >"$BV_ARTIFACTS/win98.ls" && [ ! -s "$BV_ARTIFACTS/win98.ls" ]; then
  check_pass "Windows 98: the update formatted the new player's data drive (empty root folder)"
else
  check_fail "Windows 98: status $(status_of win98), log: $(log_lines "$old/run98.log" 2>/dev/null | tail -3)"
fi

# ---- XP, keeping the data: a file of the user's kept, the old firmware's settings file gone
head -c 300000 /dev/urandom >"$BV_ARTIFACTS/NOTES.BIN"
echo "volume=7" >"$BV_ARTIFACTS/SETTINGS.DAT"
"$bvplayer" put "$player" "$BV_ARTIFACTS/NOTES.BIN" >/dev/null && "$bvplayer" put "$player" "$BV_ARTIFACTS/SETTINGS.DAT" --read-only >/dev/null \
  || check_fail "bvplayer put"
run_sim keep "$program" "$player" -exit -quiet -log run.log &
main=""
for _ in $(seq 1 300); do
  main=$(xdotool search --name '^Update$' 2>/dev/null | head -1)
  [ -n "$main" ] && break
  sleep 0.2
done
if [ -n "$main" ]; then
  # The focus starts on "Show details"; the check box is next, then Start.
  sleep 0.5
  xdotool windowfocus --sync "$main" && xdotool key Tab space
  sleep 0.5
  xwd -silent -id "$main" | convert xwd:- "$BV_ARTIFACTS/keep-unchecked.png"
  xdotool key Tab space
else
  check_fail "keeping the data: no main dialog 'Update'"
fi
wait
[ "$(status_of keep)" = 0 ] && check_pass "keeping the data: status 0" || check_fail "keeping the data: status $(status_of keep): $(cat "$BV_ARTIFACTS/keep.err")"
versions_match "$program" && check_pass "keeping the data: the player holds the component files' versions" \
  || check_fail "keeping the data: versions differ from the component files"
if log_succeeded "$program/run.log" && log_lines "$program/run.log" | grep -q 'Writing Boot Manager\.\.\.$' \
   && log_lines "$program/run.log" | grep -q 'Verifying the firmware\.\.\.$' \
   && ! log_lines "$program/run.log" | grep -q 'boot sector'; then
  check_pass "keeping the data: run.log has the run's writes and its success, no failure, no format"
else
  check_fail "keeping the data: run.log: $(log_lines "$program/run.log" 2>/dev/null | tail -5)"
fi
"$bvplayer" ls "$player" >"$BV_ARTIFACTS/keep.ls"
"$bvplayer" export-data "$player" "$BV_ARTIFACTS/keep.img" >/dev/null && data_partition "$BV_ARTIFACTS/keep.img" "$BV_ARTIFACTS/keep.part" \
  && mcopy -n -i "$BV_ARTIFACTS/keep.part" ::/NOTES.BIN "$BV_ARTIFACTS/NOTES.back" 2>/dev/null
if cmp -s "$BV_ARTIFACTS/NOTES.BIN" "$BV_ARTIFACTS/NOTES.back" && grep -q '^NOTES.BIN 300000 ' "$BV_ARTIFACTS/keep.ls"; then
  check_pass "keeping the data: NOTES.BIN kept byte for byte"
else
  check_fail "keeping the data: NOTES.BIN not kept ($(cat "$BV_ARTIFACTS/keep.ls"))"
fi
grep -q '^SETTINGS.DAT ' "$BV_ARTIFACTS/keep.ls" && check_fail "keeping the data: the read-only SETTINGS.DAT survived" \
  || check_pass "keeping the data: the old firmware's read-only SETTINGS.DAT deleted from the player's drive"

# ---- XP with -format: the data drive formatted, the file gone
run_sim format "$program" "$player" -unattended -format -log run-format.log
[ "$(status_of format)" = 0 ] && check_pass "with format: status 0" || check_fail "with format: status $(status_of format): $(cat "$BV_ARTIFACTS/format.err")"
versions_match "$program" && check_pass "with format: the player holds the component files' versions" \
  || check_fail "with format: versions differ from the component files"
if log_succeeded "$program/run-format.log" && log_lines "$program/run-format.log" | grep -q 'Writing the boot sector\.\.\.$'; then
  check_pass "with format: run-format.log has the format and the success, no failure"
else
  check_fail "with format: run-format.log: $(log_lines "$program/run-format.log" 2>/dev/null | tail -5)"
fi
"$bvplayer" ls "$player" >"$BV_ARTIFACTS/format.ls"
"$bvplayer" export-data "$player" "$BV_ARTIFACTS/format.img" >/dev/null && data_partition "$BV_ARTIFACTS/format.img" "$BV_ARTIFACTS/format.part" \
  || check_fail "with format: no partition on the exported data drive"
fsck.fat -n "$BV_ARTIFACTS/format.part" >"$BV_ARTIFACTS/format.fsck" 2>&1
fsck=$?
mdir -b -i "$BV_ARTIFACTS/format.part" :: >"$BV_ARTIFACTS/format.mdir" 2>&1
mdir_rc=$?
if [ ! -s "$BV_ARTIFACTS/format.ls" ] && [ $fsck -eq 0 ] && [ $mdir_rc -eq 0 ] && [ ! -s "$BV_ARTIFACTS/format.mdir" ]; then
  check_pass "with format: the data drive is a clean, empty FAT volume (fsck.fat, mdir)"
else
  check_fail "with format: fsck.fat $fsck, mdir $mdir_rc: $(cat "$BV_ARTIFACTS/format.ls" "$BV_ARTIFACTS/format.fsck" "$BV_ARTIFACTS/format.mdir")"
fi
# The exported drives are the player's whole data drive each; the player image stays.
rm -f "$BV_ARTIFACTS"/*.img "$BV_ARTIFACTS"/*.part
exit 0
