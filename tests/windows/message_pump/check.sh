#!/usr/bin/env bash
# The Win32 toolkit's message pump under Wine, with windows on a screen: pump_check.exe
# (see there) reports each finding.
. "$(dirname "$0")/../wine.sh"

if [ "${1:-}" != in-display ]; then
  wine_prefix "message-pump-$BV_WIDTH"
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

exe=$BV_EXE_DIR/tests/windows/message_pump/pump_check.exe
[ -f "$exe" ] || { check_fail "missing $exe"; exit 1; }
timeout 120 "$WINE" "$exe" >"$BV_ARTIFACTS/pump_check.out" 2>/dev/null
rc=$?
out=$(tr -d '\r' <"$BV_ARTIFACTS/pump_check.out")
echo "$out"
[ $rc -eq 0 ] && grep -q '^DONE 0 failures' <<<"$out" || check_fail "pump_check.exe exit $rc: $(tail -1 <<<"$out")"
"$WINESERVER" -k 2>/dev/null
exit 0
