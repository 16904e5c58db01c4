# Shared helpers for the Windows tests: sourced by tests/windows/run and by each check.
# Wine's prefix takes ~25 s to make, so the runner makes one template per run and every check
# works in a copy of its own (registry changes persist in a prefix).
set -uo pipefail

WINE=/usr/lib/wine/wine          # runs i686 and x86_64 programs alike once wine32 is installed
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=${WINEDEBUG:--all}
# Neither Gecko nor Mono is wanted, and asking for them would stop an unattended boot.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

: "${BV_WINE_ROOT:?the runner sets BV_WINE_ROOT}"

wine_make_template() {
  local template=$BV_WINE_ROOT/template
  [ -f "$template/.ready" ] && return 0
  rm -rf "$template"
  mkdir -p "$BV_WINE_ROOT"
  WINEPREFIX=$template "$WINE" wineboot -i >/dev/null 2>&1
  WINEPREFIX=$template "$WINESERVER" -w
  touch "$template/.ready"
}

# wine_prefix NAME: a fresh copy of the template as WINEPREFIX for the calling check.
wine_prefix() {
  local prefix=$BV_WINE_ROOT/$1
  rm -rf "$prefix"
  cp -a "$BV_WINE_ROOT/template" "$prefix"
  echo "$prefix" >>"$BV_WINE_ROOT/prefixes-in-use"
  export WINEPREFIX=$prefix
}

# A prefix is a 1.3 GB copy: the runner drops those of a passed check, so a run never holds
# more than the template and a failed check's prefixes (kept to look into).
wine_drop_prefixes() {
  local list=$BV_WINE_ROOT/prefixes-in-use prefix
  [ -f "$list" ] || return 0
  while read -r prefix; do
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null
    rm -rf "$prefix"
  done <"$list"
  rm -f "$list"
}

# wine_version VERSION: what GetVersionEx reports in the current prefix (winxp, win2k, win10, ...).
wine_version() {
  "$WINE" reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null
}

wine_run() { "$WINE" "$@"; }

# wine_virtual_desktop WxH: the prefix's windows on a Wine desktop of that size, which gives
# them a frame and caption and stacks them as Windows does, without a window manager.
wine_virtual_desktop() {
  "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
  "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null
}

# Wine's dialog font has no Japanese glyphs: link the IPA Gothic font (fonts-ipafont-gothic)
# behind the fonts the dialogs ask for, as Windows links its own Japanese font. Only for
# Japanese: the linked font draws the other languages' path backslashes as yen signs.
wine_link_japanese_font() {
  local face
  for face in 'Tahoma' 'MS Shell Dlg' 'MS Sans Serif' 'Microsoft Sans Serif'; do
    "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d 'ipag.ttf,IPAGothic' /f >/dev/null
  done
}

# Ends the current prefix's wineserver; a server left from a display-less run breaks a later
# GUI run, and one outliving its X server hangs.
wine_stop() { "$WINESERVER" -k 2>/dev/null || true; "$WINESERVER" -w 2>/dev/null || true; }

# with_display CMD...: runs CMD with an X server of its own (1024x768, 24 bits).
with_display() {
  wine_stop
  xvfb-run -a -s "-screen 0 1024x768x24" "$@"
}

# Checks report with these, so the runner can count them.
check_pass() { printf 'PASS %s\n' "$*"; }
check_fail() { printf 'FAIL %s\n' "$*"; BV_CHECK_FAILED=1; }
BV_CHECK_FAILED=0
