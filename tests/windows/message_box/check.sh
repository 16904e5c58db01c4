#!/usr/bin/env bash
# The message box with details under Wine, in English, German and Japanese: msgbox_check.exe
# checks its rectangles against the layout arithmetic with Wine's own font metrics, folds
# and unfolds it, and saves screenshots (kept as PNG files in the artifacts).
. "$(dirname "$0")/../wine.sh"

if [ "${1:-}" != in-display ]; then
  wine_prefix "message-box-$BV_WIDTH"
  wine_virtual_desktop 1024x768
  wine_link_japanese_font
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

exe=$BV_EXE_DIR/tests/windows/message_box/msgbox_check.exe
# The language modules lie at the top of the build tree; the program finds them there.
cd "$BV_EXE_DIR" || exit 1
for lang in 0409 0407 0411; do
  out=$BV_ARTIFACTS/$lang.out
  mkdir -p "$BV_ARTIFACTS/$lang"
  timeout 300 "$WINE" "$exe" "$lang" "$(windows_path "$BV_ARTIFACTS/$lang")" >"$out" 2>&1
  rc=$?
  tr -d '\r' <"$out" | sed "s/^\(PASS\|FAIL\) /\1 $lang /"
  grep -q '^DONE 0 failures' "$out" && [ $rc -eq 0 ] || check_fail "$lang: msgbox_check.exe exit $rc"
  for bmp in "$BV_ARTIFACTS/$lang"/*.bmp; do
    [ -s "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
  done
done
"$WINESERVER" -k 2>/dev/null
exit 0
