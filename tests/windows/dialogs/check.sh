#!/usr/bin/env bash
# The four dialogs under Wine, in English, German and Japanese: dialogs_check.exe compares
# each window with its template and the language module's texts, checks the files group of
# the platform, and saves screenshots (kept as PNG files in the artifacts), which must not be
# blank.
. "$(dirname "$0")/../wine.sh"

if [ "${1:-}" != in-display ]; then
  wine_prefix "dialogs-$BV_WIDTH"
  # Windows XP: the program has its transport there and looks for the player (finding none).
  wine_version winxp
  wine_virtual_desktop 1024x768
  with_display bash "$0" in-display
  rc=$?
  wine_stop
  exit $rc
fi

# Wine sees the Linux root as drive Z:.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

exe=$BV_EXE_DIR/tests/windows/dialogs/dialogs_check.exe
# The program's folder as users have it: the language modules and the component files.
work=$BV_ARTIFACTS/program
mkdir -p "$work"
cp "$BV_EXE_DIR"/bvmp*.dll "$work/"
"$BV_NATIVE_DIR/tools/bvpack/bvpack" demo "$work" >/dev/null || check_fail "bvpack demo"
cd "$work" || exit 1
for lang in 0409 0407 0411; do
  if [ $lang = 0411 ]; then
    wine_link_japanese_font
  fi
  out=$BV_ARTIFACTS/$lang.out
  mkdir -p "$BV_ARTIFACTS/$lang"
  timeout 300 "$WINE" "$exe" "$lang" "$(windows_path "$BV_ARTIFACTS/$lang")" >"$out" 2>&1
  rc=$?
  tr -d '\r' <"$out" | sed "s/^\(PASS\|FAIL\) /\1 $lang /"
  grep -q '^DONE 0 failures' "$out" && [ $rc -eq 0 ] || check_fail "$lang: dialogs_check.exe exit $rc"
  for shot in search recovery main details about; do
    bmp=$BV_ARTIFACTS/$lang/$shot.bmp
    png=${bmp%.bmp}.png
    if [ -s "$bmp" ] && convert "$bmp" "$png" && rm -f "$bmp"; then
      # A drawn dialog has its frame, texts and controls: many colours, not one.
      colours=$(identify -format '%k' "$png")
      [ "$colours" -ge 8 ] && check_pass "$lang: $shot screenshot drawn ($colours colours)" \
        || check_fail "$lang: $shot screenshot looks blank ($colours colours)"
    else
      check_fail "$lang: no $shot screenshot"
    fi
  done
done
"$WINESERVER" -k 2>/dev/null
exit 0
