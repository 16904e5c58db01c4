// The player search of the Windows 95 family: over the ASPI host adapters, then the drive
// letter through VWIN32's drive map or the SCSI enumerator's registry keys.
#include <cstring>
#include <string>

#include "device/player_identity.h"
#include "device/scsi_9x.h"
#include "platform/platform.h"

namespace {

// Function code of the drive-map request that GetDriveMapInfo passes to DosIoctlEitherCategory.
constexpr uint16_t kGetDriveMapInfo = 0x6F;
// Offset of the inquiry byte that FindPlayer appends as the revision when it builds the registry
// device id.
constexpr uint32_t kInquiryRevisionOffset = 32;
constexpr uint8_t kDriveMapFlagsProtectedMode = 0x0F;  // protected-mode, physical, only, eject
// Buffer size for one registry value read by FirstCharacter, which uses only the first two bytes.
constexpr uint32_t kRegistryTextSize = 259;

// Each char becomes one wchar_t with the same value and no code-page conversion, so only plain
// ASCII text keeps its meaning.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The first character of a string value, or 0 when it cannot be read.
wchar_t FirstCharacter(platform::RegKey key, const wchar_t* name) {
    uint8_t data[kRegistryTextSize] = {};
    uint32_t size = kRegistryTextSize;
    uint32_t type = 0;
    // The first two bytes are joined little-endian: the bytes 0x45 and 0x00 give 0x0045. A failed
    // query, or a value shorter than two bytes, gives 0, which every caller treats as no value.
    if (platform::RegistryRead().QueryValue(key, name, &type, data, &size) != 0 || size < 2) return 0;
    return static_cast<wchar_t>(data[0] | data[1] << 8);
}

}  // namespace

// Example: vendor "AB  ", product "P 1" and revision byte '7' give "AB__P_17". The revision byte
// is appended as it is, with no conversion to text.
std::string CBvScsi_9x::DeviceId(const std::string& vendor, const std::string& product, uint8_t revision) {
    std::string id = vendor + product + static_cast<char>(revision);
    for (char& c : id) {
        if (c == ' ') c = '_';
    }
    return id;
}

int32_t CBvScsi_9x::FindPlayer() {
    // An unusable ASPI layer ends the search before any state changes. Once the adapter count is
    // known, the drive letter and BIOS drive are cleared, so a later failure leaves them cleared.
    if (!AspiUsable()) return ERR_ASPI_NOT_READY;
    uint8_t adapters = 0;
    int32_t status = QueryHostAdapterCount(adapters);
    if (status != ERR_OK) return status;
    SetDriveLetter(0);
    m_biosDrive = kNoBiosDrive;
    BvPlayerIdentity identity;
    status = BvReadPlayerIdentity(GetEngine(), identity);
    if (status != ERR_OK) return status;

    BvInquiryData inquiry = {};
    bool found = false;
    // The adapters are tried in turn. The checks receive the device through *this with
    // m_hostAdapter set to the adapter under test. The loop stops at the first adapter that
    // matches the identity and carries the media flag, and leaves m_hostAdapter on it. If none
    // matches, it holds kNoHostAdapter.
    for (uint32_t adapter = 0; adapter < adapters && !found; ++adapter) {
        m_hostAdapter = static_cast<uint8_t>(adapter);
        found = BvInquirePlayer(*this, identity, inquiry) && BvHasPlayerMediaFlag(*this);
        if (!found) m_hostAdapter = kNoHostAdapter;
    }
    if (!found) {
        m_playerFound = 0;
        return ERR_PLAYER_NOT_FOUND;
    }

    // The revision comes from the inquiry answer of the matching adapter and is used only on the
    // registry path.
    const uint8_t revision = inquiry[kInquiryRevisionOffset];
    uint8_t unit = kNoBiosDrive;
    wchar_t letter = 0;
    // First path: the adapter's BIOS drive number, then the letter whose drive map carries that
    // number. Both must succeed before the player counts as found.
    if (QueryBiosDriveNumber(m_hostAdapter, unit) == ERR_OK && FindLetterByBiosDrive(unit, letter) == ERR_OK) {
        SetDriveLetter(letter);
        m_biosDrive = unit;
        m_playerFound = 1;
        return ERR_OK;
    }
    // No drive letter carries the BIOS drive number: ask the registry. A failed search leaves
    // no candidates, which ChooseDriveLetter reports.
    std::wstring candidates;
    FindRegistryDriveLetters(DeviceId(identity.vendor, identity.product, revision), candidates);
    status = ChooseDriveLetter(candidates, letter);
    if (status != ERR_OK) return status;
    SetDriveLetter(letter);
    // The BIOS drive number is read back from the chosen letter's drive map, or kNoBiosDrive when
    // that is not a hard-disk unit.
    m_biosDrive = DriveMapBiosDrive(letter);
    m_playerFound = 1;
    return ERR_OK;
}

// Puts Open and Close around a single drive-map request. info[3] counts as the BIOS drive number
// only when IsHardDiskUnit accepts it.
uint8_t CBvScsi_9x::DriveMapBiosDrive(wchar_t letter) {
    if (Open() != ERR_OK) return kNoBiosDrive;
    DriveMapInfo info = {};
    const bool known = GetDriveMapInfo(letter, info) == ERR_OK && IsHardDiskUnit(info[3]);
    Close();
    return known ? info[3] : kNoBiosDrive;
}

int32_t CBvScsi_9x::GetDriveMapInfo(wchar_t letter, DriveMapInfo& info) {
    // The caller fills in the size byte before the request. letter - 0x40 gives a one-based drive
    // number: 'A' (0x41) gives 1 and 'C' gives 3.
    info[0] = kDriveMapInfoSize;
    const uint32_t address = platform::DeviceIo().Vwin32Address(info);
    return DosIoctlEitherCategory(static_cast<uint32_t>(letter) - 0x40, address, kGetDriveMapInfo) ? ERR_OK
                                                                                                   : ERR_DRIVE_QUERY;
}

int32_t CBvScsi_9x::FindLetterByBiosDrive(uint8_t unit, wchar_t& letter) {
    int32_t status = Open();
    if (status != ERR_OK) return status;
    // When every request succeeded, no letter carries that BIOS drive number.
    status = ERR_NO_DRIVE_LETTER;
    // Stops at the first letter whose drive map carries `unit`. Close runs on both exits.
    for (wchar_t candidate = L'A'; candidate <= L'Z'; ++candidate) {
        DriveMapInfo info = {};
        const int32_t request = GetDriveMapInfo(candidate, info);
        if (request == ERR_OK && info[3] == unit) {
            letter = candidate;
            Close();
            return ERR_OK;
        }
        // Only a failure on Z can replace ERR_NO_DRIVE_LETTER. Failed requests for A to Y are
        // passed over.
        if (candidate == L'Z' && request != ERR_OK) status = request;
    }
    Close();
    return status;
}

// The device id names a key under HKEY_LOCAL_MACHINE\ENUM\SCSI, and each of its subkeys is one
// instance. If that key cannot be opened, `candidates` is returned untouched.
int32_t CBvScsi_9x::FindRegistryDriveLetters(const std::string& deviceId, std::wstring& candidates) {
    platform::IRegistryRead& registry = platform::RegistryRead();
    platform::RegKey key = 0;
    if (registry.OpenKey(platform::kHkeyLocalMachine, L"ENUM\\SCSI\\" + Widen(deviceId), platform::kKeyRead, &key) !=
        0) {
        return ERR_REGISTRY_KEY;
    }
    candidates.clear();
    bool found = false;
    std::wstring name;
    // EnumKey returns nonzero after the last subkey, which ends the loop. An instance that cannot
    // be opened is skipped.
    for (uint32_t index = 0; registry.EnumKey(key, index, &name) == 0; ++index) {
        platform::RegKey instance = 0;
        if (registry.OpenKey(key, name, platform::kKeyRead, &instance) != 0) continue;
        // Only instances whose SCSILUN value starts with '0' are considered.
        if (FirstCharacter(instance, L"SCSILUN") == L'0') {
            const wchar_t assignment = FirstCharacter(instance, L"CurrentDriveLetterAssignment");
            // The mask keeps the first byte, so the text "E" stored with one or two bytes per
            // character gives the same letter.
            const wchar_t letter = static_cast<wchar_t>(assignment & 0xFF);
            // The letter must be a removable drive at this moment. Duplicates are not filtered
            // out.
            if (assignment != 0 &&
                platform::System().GetDriveType(std::wstring(1, letter) + L":\\") == platform::kDriveRemovable) {
                candidates += letter;
                found = true;
            }
        }
        registry.CloseKey(instance);
    }
    registry.CloseKey(key);
    return found ? ERR_OK : ERR_NO_DRIVE_LETTER;
}

int32_t CBvScsi_9x::ChooseDriveLetter(const std::wstring& candidates, wchar_t& letter) {
    // A single candidate is taken without querying its drive map.
    if (candidates.empty()) return ERR_NO_DRIVE_LETTER;
    if (candidates.size() == 1) {
        letter = candidates[0];
        return ERR_OK;
    }
    const int32_t status = Open();
    if (status != ERR_OK) return status;
    bool stored = false;
    for (wchar_t candidate : candidates) {
        DriveMapInfo info = {};
        // With several candidates, the first in list order whose drive-map flags equal
        // kDriveMapFlagsProtectedMode and which has no BIOS drive number is chosen.
        if (GetDriveMapInfo(candidate, info) == ERR_OK && info[2] == kDriveMapFlagsProtectedMode &&
            info[3] == kNoBiosDrive) {
            letter = candidate;
            stored = true;
            break;
        }
    }
    Close();
    return stored ? ERR_OK : ERR_NO_DRIVE_LETTER;
}
