#!/usr/bin/env bash
# drvsweep.dll of this width: its export table, then its exports against Wine's own registry,
# service manager, Setup API and files, in a prefix of its own. Keys are seeded with `reg add`
# and read back with `reg query`; sweep_call.exe prints each export's result and debug trace.
. "$(dirname "$0")/../wine.sh"

dll=$BV_EXE_DIR/drvsweep/drvsweep.dll
caller=$BV_EXE_DIR/tests/windows/drvsweep/sweep_call.exe
driver=$BV_EXE_DIR/tests/windows/drvsweep/null_filter.sys
# The system folder and registry view a program of this width sees, and the Wine loader that
# runs Wine's own tools (sc) at this width.
if [ "$BV_WIDTH" = x86 ]; then
  objdump=i686-w64-mingw32-objdump view=/reg:32 system=syswow64 loader=/usr/lib/wine/wine
else
  objdump=x86_64-w64-mingw32-objdump view=/reg:64 system=system32 loader=/usr/lib/wine/wine64
fi
for f in "$dll" "$caller" "$driver"; do [ -f "$f" ] || { check_fail "missing $f"; exit 1; }; done

# ---- the export table
declare -A arguments=(
  [CheckServiceName]=1 [CopyBvumsInfVIDPIDs]=2 [FindLegacyPlayers]=2 [InstallFilter]=2
  [RegisterInf]=2 [RemoveDeviceForDeviceType]=2 [RemoveDeviceRegEntries]=0 [RemoveFilter]=2
  [RemoveInstalledLegacyPlayer]=2 [RemoveLegacyPlayerDrivers]=0 [RemoveLegacyPlayerHook]=0
  [RemoveLegacyPlayerRemnants]=1 [RemovePlayerRemnants]=1 [RemoveVolumeRegEntries]=0 [UpdateInf]=2)
headers=$("$objdump" -p "$dll")
exported=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^\s*\[ *[0-9]*\] //p')
expected=$(printf '%s\n' "${!arguments[@]}" | sort)
[ "$exported" = "$expected" ] && check_pass "the 15 exports, by their plain names" \
  || check_fail "exports: $(echo $exported)"
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
[ "$imports" = "ADVAPI32.DLL KERNEL32.DLL MSVCRT.DLL SETUPAPI.DLL " ] \
  && check_pass "imports system DLLs only: $imports" || check_fail "imports: $imports"

# On i686 the callee removes its arguments: each export with arguments returns with ret 4n.
if [ "$BV_WIDTH" = x86 ]; then
  base=$((16#$(sed -n 's/^ImageBase\s*//p' <<<"$headers")))
  wrong=""
  while read -r ordinal name; do
    n=${arguments[$name]}
    [ "$n" -eq 0 ] && continue
    rva=$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' <<<"$headers" \
          | sed -n "s/^\s*\[ *$ordinal\] +base\[ *[0-9]*\] *\([0-9a-f]*\) Export RVA/\1/p")
    start=$((base + 16#$rva))
    ret=$("$objdump" -d --start-address=$start --stop-address=$((start + 4096)) "$dll" \
          | grep -m1 -E '\sret' | sed 's/.*ret\s*//')
    [ "$ret" = "\$0x$(printf '%x' $((4 * n)))" ] || wrong+=" $name($ret)"
  done < <(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^\s*\[ *\([0-9]*\)\] \(.*\)/\1 \2/p')
  [ -z "$wrong" ] && check_pass "every export with arguments removes them (stdcall)" \
    || check_fail "exports that do not remove their arguments:$wrong"
fi

# ---- the exports under Wine
wine_prefix "drvsweep-$BV_WIDTH"
c=$WINEPREFIX/drive_c
winpath() { printf 'Z:%s' "${1//\//\\}"; }
dllpath=$(winpath "$dll")

# call EXPORT [ARG...]: runs it; the printed fields are then read with field NAME.
call() { out=$(wine_run "$caller" "$dllpath" "$@" 2>&1 | tr -d '\r'); }
field() { sed -n "s/^$1=//p" <<<"$out"; }
# expect WHAT FIELD VALUE: one check on the last call's output.
expect() {
  local got; got=$(field "$2")
  [ "$got" = "$3" ] && check_pass "$1" || check_fail "$1: $2 was '$got', expected '$3'"
}
reg_add() { wine_run reg add "$@" /f "$view" >/dev/null 2>&1 || check_fail "reg add $*"; }
has_key() { wine_run reg query "$1" "$view" >/dev/null 2>&1; }
expect_gone() { has_key "$2" && check_fail "$1: $2 is still there" || check_pass "$1"; }
expect_kept() { has_key "$2" && check_pass "$1" || check_fail "$1: $2 is gone"; }
value_of() { wine_run reg query "$1" /v "$2" "$view" 2>/dev/null | tr -d '\r' | sed -n "s/^\s*$2\s*REG_\w*\s*//p"; }
banner='\nRuvezudu.zor Simple Installation Aid\nInstalls and removes the Ruvezudu.zor file system filter service\n------------------------------------------------------------------\n'
message() { local saved=$out; call message "$1"; local text; text=$(field message); out=$saved; printf '%s' "$text"; }

uninstall='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
apppaths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths'
menuorder='HKCU\SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\MenuOrder'

# FindLegacyPlayers: the lowest table index, its display name corrected in any letter case.
call FindLegacyPlayers
expect "FindLegacyPlayers finds nothing on a clean PC" result 0
expect "... and leaves the name alone" name '(unchanged)'
reg_add "$uninstall\\{F5A16197-BF76-EFAD-F7EE-05AFD747BEA9}" /v DisplayName /d 'Vormelik Stick'
reg_add "$uninstall\\{3FAF25B9-D43C-BF98-D3CE-48659E1518DF}" /v DisplayName /d 'Praxilum Audio'
reg_add "$uninstall\\{BE5A8954-F673-2E08-4A47-14451E612A4D}" /v DisplayName /d 'mp3 JUKEBOX 2000'
call FindLegacyPlayers
expect "FindLegacyPlayers returns the lower of three indexes" index 7
expect "FindLegacyPlayers corrects the name in another letter case" name 'Tandruse MP3 Jukebox 2000'

# RemoveInstalledLegacyPlayer: keys, folders (one file each: Wine lists a folder in the host's
# order), Start-menu entries and driver files of the jukebox.
product='HKLM\SOFTWARE\Tandruse\Jukebox 2000'
reg_add "$product\\Params" /v 'Install Folder' /d 'C:\Program Files\Tandruse\Jukebox'
reg_add "$product\\Params" /v 'Uninstall Folder' /d 'C:\Program Files\Tandruse\Uninstall'
for k in 1.00.000 'Params\7100' 'Params\7110'; do reg_add "$product\\$k"; done
for k in Bvmp3format.exe Bvmp3Update.exe notepad.exe; do reg_add "$apppaths\\$k"; done
reg_add "$menuorder\\Start Menu\\Programs\\Jukebox 2000"
mkdir -p "$c/Program Files/Tandruse/Jukebox" "$c/Program Files/Tandruse/Uninstall" "$c/windows/$system/drivers" \
         "$c/windows/Start Menu/Programs/Jukebox 2000" \
         "$c/Documents and Settings/All Users/Start Menu/Programs/Jukebox 2000"
touch "$c/Program Files/Tandruse/Jukebox/player.exe" "$c/Program Files/Tandruse/Uninstall/uninst.exe" \
      "$c/windows/Start Menu/Programs/Jukebox 2000/Jukebox.lnk" \
      "$c/Documents and Settings/All Users/Start Menu/Programs/Jukebox 2000/Jukebox.lnk" \
      "$c/windows/$system/bvmphook.dll" "$c/windows/$system/drivers/mp3drv.sys" \
      "$c/windows/$system/drivers/bvscsi.sys"
legacy_files=("Program Files/Tandruse" "windows/Start Menu/Programs/Jukebox 2000"
              "Documents and Settings/All Users/Start Menu/Programs/Jukebox 2000"
              "windows/$system/bvmphook.dll" "windows/$system/drivers/mp3drv.sys" "windows/$system/drivers/bvscsi.sys")
for f in "${legacy_files[@]}"; do [ -e "$c/$f" ] || check_fail "could not make $f"; done
call RemoveInstalledLegacyPlayer 7 'Tandruse MP3 Jukebox 2000'
expect "RemoveInstalledLegacyPlayer returns 1" result 1
expect "RemoveInstalledLegacyPlayer rewrites the name to the product's key" name 'Jukebox 2000'
expect "RemoveInstalledLegacyPlayer traces its steps" trace \
'\nFound Tandruse MP3 Jukebox 2000\n\t\t{BE5A8954-F673-2E08-4A47-14451E612A4D} TDJUKE2K TANDRUSE\n\t\tCompany: Tandruse  Model: TDJUKE2K\n\t\tInstall folder: C:\\Program Files\\Tandruse\\Jukebox\n\t\tUninstall folder: C:\\Program Files\\Tandruse\\Uninstall\n\tDeleting C:\\Program Files\\Tandruse\\Jukebox\n\tC:\\Program Files\\Tandruse\\Jukebox\\player.exe\n\tDeleting C:\\Program Files\\Tandruse\\Uninstall\n\tC:\\Program Files\\Tandruse\\Uninstall\\uninst.exe\n\tDeleting C:\\windows\\Start Menu\\Programs\\Jukebox 2000\n\tC:\\windows\\Start Menu\\Programs\\Jukebox 2000\\Jukebox.lnk\n\tDeleting C:\\Program Files\\Tandruse\n\tDeleting C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Jukebox 2000\n\tC:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Jukebox 2000\\Jukebox.lnk\n\tDeleting C:\\Documents and Settings\\All Users.WINNT\\Start Menu\\Programs\\Jukebox 2000\n'
expect_gone "RemoveInstalledLegacyPlayer deletes the uninstall entry" "$uninstall\\{BE5A8954-F673-2E08-4A47-14451E612A4D}"
expect_gone "RemoveInstalledLegacyPlayer deletes the company's key" 'HKLM\SOFTWARE\Tandruse'
expect_gone "RemoveInstalledLegacyPlayer deletes the application paths" "$apppaths\\Bvmp3format.exe"
expect_kept "RemoveInstalledLegacyPlayer keeps other application paths" "$apppaths\\notepad.exe"
expect_kept "the NT family refuses the menu order keys' leading backslash" "$menuorder\\Start Menu\\Programs\\Jukebox 2000"
left=""
for f in "${legacy_files[@]}"; do [ -e "$c/$f" ] && left+=" $f"; done
[ -z "$left" ] && check_pass "RemoveInstalledLegacyPlayer deletes the folders and driver files" \
  || check_fail "left behind:$left"
call FindLegacyPlayers
expect "FindLegacyPlayers then finds the next one" index 12

# RemovePlayerRemnants: the menu order entries and this product's application paths.
for k in 'Start Menu\&Programs' 'Start Menu2\Programs'; do reg_add "$menuorder\\$k\\Jukebox 2000"; done
for k in Bvmp3Format.exe Bvmp3Update.exe BvUsbMscFormat.exe BvUsbMscUpdate.exe BvUpdaterApp.exe; do reg_add "$apppaths\\$k"; done
call RemovePlayerRemnants 'Jukebox 2000'
expect "RemovePlayerRemnants returns 1" result 1
expect "RemovePlayerRemnants traces its end" trace 'Completed remnant search\n'
expect_gone "RemovePlayerRemnants deletes the menu order entries" "$menuorder\\Start Menu\\Programs\\Jukebox 2000"
expect_gone "... in the second Start menu" "$menuorder\\Start Menu2\\Programs\\Jukebox 2000"
expect_gone "RemovePlayerRemnants deletes the application paths" "$apppaths\\BvUpdaterApp.exe"
expect_kept "RemovePlayerRemnants keeps other application paths" "$apppaths\\notepad.exe"

# RemoveVolumeRegEntries: the player's storage instance leads to its media and volume keys.
enum='HKLM\SYSTEM\CurrentControlSet\Enum'
volume='{71A27CDD-812A-11D0-BEC7-08002BE2092F}'
reg_add "$enum\\USBSTOR\\Disk&Ven_ORV&Prod_KR-4471 Nova&Rev_1.00\\5&1f&0" /v ParentIdPrefix /d '7&2b2fd1c&0'
reg_add "$enum\\STORAGE\\RemovableMedia\\7&2b2fd1c&0&RM" /v Driver /d "$volume\\0004"
for k in Control LogConf; do reg_add "$enum\\STORAGE\\RemovableMedia\\7&2b2fd1c&0&RM\\$k"; done
reg_add "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\$volume\\0004" /v DriverDesc /d 'Volume'
reg_add "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\$volume\\0005" /v DriverDesc /d 'Volume'
call RemoveVolumeRegEntries
expect "RemoveVolumeRegEntries returns 0" result 0
expect "RemoveVolumeRegEntries traces its steps" trace \
"\\nDeleting Volume registry entries\\nDisk&Ven_ORV&Prod_KR-4471 Nova&Rev\\nDisk&Ven_ORV&Prod_KR-4471 Nova&Rev_1.00\\n5&1f&0\\nQuerying device instance\\nParentIdPrefix: 7&2b2fd1c&0\\nQuerying driver class instance\\nDriver instance:$volume\\\\0004\\nDeleting:$volume\\\\0004\\nDeleting:SYSTEM\\\\CurrentControlSet\\\\Enum\\\\STORAGE\\\\RemovableMedia\\\\7&2b2fd1c&0&RM\\nKey closed.  Returning\\n"
expect_gone "RemoveVolumeRegEntries deletes the volume instance" "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\$volume\\0004"
expect_kept "... and no other" "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\$volume\\0005"
expect_gone "RemoveVolumeRegEntries deletes the removable-media instance" "$enum\\STORAGE\\RemovableMedia\\7&2b2fd1c&0&RM"

# CopyBvumsInfVIDPIDs: Wine's Setup API reads the model lines; the C runtime appends in text mode.
printf '[Version]\r\nSignature="$CHICAGO$"\r\n[Microsoft]\r\n%%USB\\VID_0A11&PID_0001.DeviceDesc%% = USBSTOR_BULK, USB\\VID_0A11&PID_0001  ; a disk\r\n%%Generic%%=USBSTOR_CBI ,  "USB\\Class_08, floppy"\r\n[Strings]\r\nGeneric="USB Floppy"\r\n' >"$c/usbstor.inf"
printf '[Version]\r\nSignature="$Windows NT$"\r\n[Other]\r\nx=y\r\n' >"$c/other.inf"
printf '[Models]\r\n' >"$c/bvums.txt"
call CopyBvumsInfVIDPIDs 'C:\usbstor.inf' 'C:\bvums.txt'
expect "CopyBvumsInfVIDPIDs returns 1" result 1
printf '[Models]\r\n\r\n%%USB\\Generic.DeviceDesc%%=USBSTOR_BULK,USB\\VID_0A11&PID_0001\r\n%%USB\\Generic.DeviceDesc%%=USBSTOR_CBI,USB\\Class_08, floppy\r\n%%USB\\Generic.DeviceDesc%%=Generic.install,USB\\VID_2E71&PID_4471\r\n\r\n' >"$BV_ARTIFACTS/bvums.expected"
cmp -s "$c/bvums.txt" "$BV_ARTIFACTS/bvums.expected" && check_pass "CopyBvumsInfVIDPIDs appends the model lines and the player's id" \
  || check_fail "CopyBvumsInfVIDPIDs wrote: $(od -c "$c/bvums.txt" | head -20)"
call CopyBvumsInfVIDPIDs 'C:\other.inf' 'C:\plain.txt'
printf '%%USB\\Generic.DeviceDesc%%=Generic.install,USB\\VID_2E71&PID_4471\r\n\r\n' >"$BV_ARTIFACTS/plain.expected"
cmp -s "$c/plain.txt" "$BV_ARTIFACTS/plain.expected" && check_pass "CopyBvumsInfVIDPIDs without a Microsoft section writes the player's line" \
  || check_fail "CopyBvumsInfVIDPIDs wrote: $(od -c "$c/plain.txt" | head)"
call CopyBvumsInfVIDPIDs 'C:\missing.inf' 'C:\missing.txt'
cmp -s "$c/missing.txt" "$BV_ARTIFACTS/plain.expected" && check_pass "CopyBvumsInfVIDPIDs with an INF that does not open writes the player's line" \
  || check_fail "CopyBvumsInfVIDPIDs with a missing INF: $(field result) $(od -c "$c/missing.txt" 2>&1 | head -5)"
call CopyBvumsInfVIDPIDs 'C:\usbstor.inf' 'C:\nofolder\out.txt'
expect "CopyBvumsInfVIDPIDs returns 0 when the output cannot be opened" result 0

# InstallFilter / RemoveFilter against Wine's service manager.
services='HKLM\SYSTEM\CurrentControlSet\Services'
call InstallFilter bvfilter 'C:\Setup\bvfilter.sys'
expect "InstallFilter whose driver cannot start returns 0" result 0
expect "... traces the banner only" trace "$banner"
expect_gone "... and deletes the service again" "$services\\bvfilter"
cp "$driver" "$c/windows/$system/drivers/bvfilter.sys"
call InstallFilter bvfilter 'C:\Setup\bvfilter.sys'
expect "InstallFilter returns 0" result 0
expect "InstallFilter traces success" trace "${banner}Driver successfully installed.\\n\\nFor the driver to take effect, the system must now be restarted.\\nPlease restart the system after closing all applications and saving all data\\n"
[ -z "$(value_of "$services\\bvfilter" ImagePath)" ] && [ "$(value_of "$services\\bvfilter" Start)" = 0x0 ] \
  && [ "$(value_of "$services\\bvfilter" Type)" = 0x2 ] && [ "$(value_of "$services\\bvfilter" Group)" = filter ] \
  && check_pass "InstallFilter leaves a boot-start file-system driver without ImagePath in group filter" \
  || check_fail "service key: $(wine_run reg query "$services\\bvfilter" 2>&1 | tr -d '\r')"
"$loader" sc query bvfilter 2>/dev/null | grep -q 'RUNNING' && check_pass "the filter service runs" \
  || check_fail "sc query bvfilter: $("$loader" sc query bvfilter 2>&1)"
"$loader" sc create bvfilter2 type= filesys start= boot binPath= 'C:\old\bvfilter2.sys' >/dev/null 2>&1
[ "$(value_of "$services\\bvfilter2" ImagePath)" = 'C:\old\bvfilter2.sys' ] \
  && check_pass "an existing filter service with an ImagePath" || check_fail "sc create bvfilter2 did not"
cp "$driver" "$c/windows/$system/drivers/bvfilter2.sys"
call InstallFilter bvfilter2 'C:\Setup\bvfilter2.sys'
expect "InstallFilter over an existing service succeeds" trace "${banner}Driver successfully installed.\\n\\nFor the driver to take effect, the system must now be restarted.\\nPlease restart the system after closing all applications and saving all data\\n"
has_key "$services\\bvfilter2" && [ -z "$(value_of "$services\\bvfilter2" ImagePath)" ] \
  && check_pass "... and removes its ImagePath" \
  || check_fail "bvfilter2: $(wine_run reg query "$services\\bvfilter2" 2>&1 | tr -d '\r')"
call RemoveFilter bvfilter unused
expect "RemoveFilter returns 0" result 0
expect "RemoveFilter traces the banner" trace "$banner"
# A running boot driver is only marked for deletion: the next removal is refused, and says so.
# Wine's service manager may finish the deletion at any moment once the driver stops, so the
# refusal is either "marked for deletion" (1072) or, a moment later, "does not exist" (1060).
call RemoveFilter bvfilter unused
refusal=$(field result)
case $refusal in
  1072|1060) check_pass "RemoveFilter of a service being deleted returns its error ($refusal)" ;;
  *) check_fail "RemoveFilter of a service being deleted: result was '$refusal', expected 1072 or 1060" ;;
esac
expect "... and traces the system's text for it" trace "$banner$(message "$refusal")"
call RemoveFilter nosuchfilter unused
expect "RemoveFilter of a missing service returns 1060" result 1060
expect "... with the system's text" trace "$banner$(message 1060)"

# CheckServiceName: an old recovery service is stopped and deleted.
"$loader" sc create bvmp3rec type= kernel start= demand binPath= 'C:\nothere.sys' >/dev/null 2>&1
call CheckServiceName bvmp3rec
expect "CheckServiceName deletes an existing service" result 0
expect "... tracing each step" trace '\nOpening Service Manager\nChecking for existing service\nExisting service name found\n\nOpened service handle OK; stopping service\nFailed to stop service\nService deleted\n'
call CheckServiceName bvmp3rec
expect "CheckServiceName without the service returns 0" trace '\nOpening Service Manager\nChecking for existing service\nService not found\n'

# On Windows 98 (Wine's version for the caller) the recovery driver is a device class.
wine_run reg add 'HKCU\Software\Wine\AppDefaults\sweep_call.exe' /v Version /d win98 /f >/dev/null 2>&1
classes='HKLM\System\CurrentControlSet\Services\Class'
reg_add "$classes\\{6A2C41E7-5B90-4F3D-8E71-2C94B0D35A16}" /v Class /d BvRecovery
reg_add "$classes\\BvRecovery" /v Note /d x
call CheckServiceName bvfilter
expect "CheckServiceName on 98 with another name returns 0" result 0
expect_kept "... and touches nothing" "$classes\\{6A2C41E7-5B90-4F3D-8E71-2C94B0D35A16}"
call CheckServiceName BVMP3REC
expect "CheckServiceName on 98 finds the recovery class" result 1
expect "... tracing each step" trace '\nChecking for service\nService class found\nService class deleted\nService deleted\n'
expect_gone "... and deletes its GUID key" "$classes\\{6A2C41E7-5B90-4F3D-8E71-2C94B0D35A16}"
expect_gone "... and its named key" "$classes\\BvRecovery"
wine_run reg delete 'HKCU\Software\Wine\AppDefaults\sweep_call.exe' /f >/dev/null 2>&1

wine_stop
exit 0
