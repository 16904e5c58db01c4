#!/usr/bin/env bash
# GetTickCount64, which Windows XP's kernel32 lacks, reaches the programs through the Win32
# seam's import slot: tick_check.exe imports no GetTickCount64 of its own, and what the slot
# answers under Wine is kernel32's count (read just after it) and GetTickCount's.
. "$(dirname "$0")/../wine.sh"
wine_prefix "tick-count-$BV_WIDTH"
exe=$BV_EXE_DIR/tests/windows/tick_count/tick_check.exe
objdump=$([ "$BV_WIDTH" = x86 ] && echo i686 || echo x86_64)-w64-mingw32-objdump
[ -f "$exe" ] || { check_fail "missing $exe"; exit 1; }

"$objdump" -p "$exe" | grep -q 'GetTickCount64' && check_fail "tick_check.exe imports GetTickCount64" \
  || check_pass "tick_check.exe calls GetTickCount64 without importing it"

out=$(wine_run "$exe" 2>&1 | tr -d '\r')
echo "$out"
slot=$(sed -n 's/^SLOT //p' <<<"$out")
kernel=$(sed -n 's/^KERNEL //p' <<<"$out")
tick=$(sed -n 's/^TICK //p' <<<"$out")
if [[ "$slot" =~ ^[0-9]+$ && "$kernel" =~ ^[0-9]+$ && "$tick" =~ ^[0-9]+$ ]] && [ "$slot" -gt 0 ] \
   && [ $((kernel - slot)) -ge 0 ] && [ $((kernel - slot)) -lt 1000 ] \
   && [ $(((tick - (slot & 0xFFFFFFFF)) & 0xFFFFFFFF)) -lt 1000 ]; then
  check_pass "the slot answers kernel32's count: $slot, then $kernel, GetTickCount $tick"
else
  check_fail "the slot's answer does not fit: $(echo $out)"
fi
wine_stop
exit 0
