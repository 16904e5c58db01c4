// The clean-up library's exports against any registry, devices and files the simulated PC can
// hold: key names and string values of any length and bytes (unterminated, too long for the
// library's buffers), hardware-id multi-strings of any size, with empty ids and errors. After
// any export:
//  - nothing it opened is left open (keys, device sets, file searches, INF files, services);
//  - the keys it searches below are still there (a name or value that names no subkey must
//    never make a deletion take the parent), and so are files outside the folders it empties;
//  - a device it removed carries, among the ids the system lists for it (up to the first empty
//    one), one that begins with a prefix the export looks for;
//  - its result is one it documents; FindLegacyPlayers names a record and a terminated name.
//
// Input: the system, the export, a counted text (the prefix or name given to the export) and
// one argument byte; then records until the input ends: a key, a string value, a device, a
// legacy player's uninstall entry or a file (see Seed).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drvsweep/exports.h"
#include "drvsweep/legacy_players.h"
#include "drvsweep/paths.h"
#include "drvsweep/text.h"
#include "platform/errors.h"
#include "platform/registry_read.h"
#include "sim/pc/sim_pc.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using drvsweep::kLegacyPlayerCount;
using drvsweep::kLegacyPlayers;

constexpr sim::OsPreset kSystems[] = {sim::OsPreset::kWindows98, sim::OsPreset::kWindowsMe,
                                      sim::OsPreset::kWindowsNt4, sim::OsPreset::kWindows2000,
                                      sim::OsPreset::kWindowsXp};

// Where records go: keys the exports search, some with a legacy player's names (%P product,
// %G class GUID, %V vendor) filled in. The first root is HKLM, the ones marked HKCU the user's.
constexpr const char* kBases[] = {
    "SYSTEM\\CurrentControlSet\\Enum\\USBSTOR",
    "SYSTEM\\CurrentControlSet\\Enum\\USBSTOR\\Disk&Ven_ORV&Prod_KR-4471 Nova&Rev_1.00",
    "SYSTEM\\CurrentControlSet\\Enum\\STORAGE\\RemovableMedia",
    "SYSTEM\\CurrentControlSet\\Control\\Class",
    "SYSTEM\\CurrentControlSet\\Control\\Class\\%G",
    "SYSTEM\\CurrentControlSet\\Services\\Class",
    "SYSTEM\\CurrentControlSet\\Services\\Class\\%G",
    "SYSTEM\\CurrentControlSet\\Services\\Class\\SCSIAdapter",
    "SYSTEM\\CurrentControlSet\\Services",
    "SYSTEM\\CurrentControlSet\\Enum\\SCSI",
    "SYSTEM\\CurrentControlSet\\Enum\\SCSI\\%V%P",
    "Enum\\SCSI",
    "Enum\\SCSI\\%V%P",
    "SYSTEM\\CurrentControlSet\\Enum\\USB\\Vid_3A9C&Pid_7100",
    "Enum\\USB\\Vid_3A9C&Pid_7110",
    "SYSTEM\\CurrentControlSet\\Enum\\%P",
    "Enum\\%P\\VEN_3A9C&DEV_7100",
    "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase",
    "SOFTWARE",
    "HKCU SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MenuOrder\\Start Menu\\Programs",
};
constexpr const char* kValueNames[] = {"ParentIdPrefix", "Driver", "ClassGUID", "Class", "InfPath", "PortDriver",
                                       "DisplayName"};
constexpr const char* kEnumerators[] = {"USB", "SCSI", "USBSTOR", "STORAGE", "ROOT", "ESDI"};
constexpr const char* kClasses[] = {
    "{36FC9E60-C465-11CF-8056-444553540000}", "{4D36E97B-E325-11CE-BFC1-08002BE10318}",
    "{4D36E967-E325-11CE-BFC1-08002BE10318}", "{71A27CDD-812A-11D0-BEC7-08002BE2092F}", "%G"};
constexpr uint32_t kDeviceErrors[] = {0, platform::kErrorInvalidData, platform::kErrorInsufficientBuffer, 5};

// Keys the exports search below or delete from, never themselves; and files outside any folder
// an export empties.
constexpr const char* kKeptKeys[] = {
    "SOFTWARE",
    "SYSTEM\\CurrentControlSet\\Control\\Class",
    "SYSTEM\\CurrentControlSet\\Services\\Class",
    "SYSTEM\\CurrentControlSet\\Services",
    "SYSTEM\\CurrentControlSet\\Enum",
    "SYSTEM\\CurrentControlSet\\Enum\\USBSTOR",
    "SYSTEM\\CurrentControlSet\\Enum\\STORAGE\\RemovableMedia",
    "SYSTEM\\CurrentControlSet\\Enum\\SCSI",
    "SYSTEM\\CurrentControlSet\\Control\\CriticalDeviceDatabase",
    "Enum",
    "Enum\\SCSI",
};
constexpr const char* kKeptFiles[] = {
    "C:\\kept.txt",
    "C:\\WINDOWS\\kept.txt",
    "C:\\Program Files\\kept.txt",
    "C:\\WINDOWS\\Start Menu\\Programs\\kept.txt",
    "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\kept.txt",
};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A counted run of bytes as a C string: up to its first zero byte.
std::string CountedText(bvfuzz::InputReader& input) {
    const std::vector<uint8_t> bytes = input.Counted();
    std::string text(bytes.begin(), bytes.end());
    return text.substr(0, text.find('\0'));
}

std::string Fill(std::string text, const drvsweep::LegacyPlayerRecord& record) {
    char padded[12];
    drvsweep::PadProductId(padded, record.product);
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%G", record.classGuid},
                                      {"%V", record.vendor},
                                      {"%P", padded}}) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, 2, value);
    }
    return text;
}

struct Device {
    size_t number;
    std::vector<std::string> ids;  // as the system lists them: up to the first empty one
};

struct Pc {
    explicit Pc(sim::OsPreset system) : scope(system) {
        for (const char* key : kKeptKeys) Registry().CreateKey(platform::kHkeyLocalMachine, Wide(key));
        for (const char* file : kKeptFiles) Sweep().Files().AddFile(file, "kept");
    }
    sim::SweepPc& Sweep() { return scope.Pc().Sweep(); }
    sim::Registry& Registry() { return scope.Pc().Reg(); }

    // One record of the input.
    void Seed(bvfuzz::InputReader& input) {
        const uint8_t kind = input.U8();
        const drvsweep::LegacyPlayerRecord& record = kLegacyPlayers[input.U8() % kLegacyPlayerCount];
        switch (kind % 5) {
        case 0:    // a key: a base and a tail of names
        case 1: {  // a string value there, with any bytes (ANSI, as the library writes them)
            std::string base = Fill(kBases[input.U8() % std::size(kBases)], record);
            const platform::RegKey root = base.rfind("HKCU ", 0) == 0 ? platform::kHkeyCurrentUser
                                                                      : platform::kHkeyLocalMachine;
            if (root == platform::kHkeyCurrentUser) base.erase(0, 5);
            const std::string path = base + "\\" + CountedText(input);
            Registry().CreateKey(root, Wide(path));
            if (kind % 5 == 0) return;
            const char* name = kValueNames[input.U8() % std::size(kValueNames)];
            SetString(root, path, name, input.Counted());
            return;
        }
        case 2: {  // a device, maybe with a driver key, and a hardware-id list of up to 64 KiB
            sim::SimDevice device;
            device.enumerator = kEnumerators[input.U8() % std::size(kEnumerators)];
            device.classGuid = Fill(kClasses[input.U8() % std::size(kClasses)], record);
            const uint8_t flags = input.U8();
            device.present = (flags & 1) == 0;
            device.hardwareIdError = kDeviceErrors[flags >> 1 & 3];
            device.removeError = (flags & 8) != 0 ? uint32_t{platform::kErrorAccessDenied} : 0u;
            if ((flags & 16) != 0) device.driverKey = Fill(CountedText(input), record);
            device.locationInfo = (flags & 32) != 0 ? "Port_#0001.Hub_#0002" : std::string();
            const std::vector<uint8_t> list = input.Bytes(input.U16());
            Device seen{0, {}};
            bool listed = true;
            std::string id;
            for (size_t i = 0; i <= list.size(); ++i) {
                if (i < list.size() && list[i] != 0) {
                    id += static_cast<char>(list[i]);
                    continue;
                }
                if (i == list.size() && id.empty()) break;
                device.hardwareIds.push_back(id);
                listed = listed && !id.empty();
                if (listed) seen.ids.push_back(id);
                id.clear();
            }
            seen.number = Sweep().Devices().AddDevice(device);
            devices.push_back(seen);
            return;
        }
        case 3: {  // a legacy player's uninstall entry with its display name
            const std::string path = std::string(drvsweep::kUninstallKey) + "\\" + record.uninstallKey;
            Registry().CreateKey(platform::kHkeyLocalMachine, Wide(path));
            SetString(platform::kHkeyLocalMachine, path, "DisplayName", input.Counted());
            return;
        }
        default:  // a file in a folder under Program Files
            Sweep().Files().AddFile("C:\\Program Files\\" + CountedText(input) + "\\file.txt", "x");
            return;
        }
    }

    void SetString(platform::RegKey root, const std::string& path, const char* name, const std::vector<uint8_t>& bytes) {
        platform::ISweepRegistry& registry = Sweep().Registry();
        platform::RegKey key = 0;
        if (registry.OpenKey(root, path.c_str(), platform::kKeyAllAccess, &key) != 0) return;
        registry.SetValue(key, name, platform::kRegSz, bytes.data(), static_cast<uint32_t>(bytes.size()));
        registry.CloseKey(key);
    }

    sim::ScopedPc scope;
    std::vector<Device> devices;
};

bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
    return drvsweep::BeginsWithNoCase(text.c_str(), prefix.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bvfuzz::InputReader input(data, size);
    const sim::OsPreset system = kSystems[input.U8() % std::size(kSystems)];
    const uint8_t choice = input.U8();
    const std::string text = CountedText(input);
    const uint8_t argument = input.U8();
    Pc pc(system);
    while (!input.Empty()) pc.Seed(input);
    std::vector<bool> installedBefore;
    for (const Device& device : pc.devices) installedBefore.push_back(pc.Sweep().Devices().IsInstalled(device.number));

    // The prefixes of the devices the export may remove.
    std::vector<std::string> prefixes;
    const drvsweep::LegacyPlayerRecord& record = kLegacyPlayers[argument % kLegacyPlayerCount];
    switch (choice % 8) {
    case 0:
        BV_FUZZ_CHECK(RemoveVolumeRegEntries() == 0);
        break;
    case 1: {
        char padded[12];
        drvsweep::PadProductId(padded, record.product);
        prefixes = {std::string(record.vendor) + padded,
                    std::string(record.product) + "\\VEN_3A9C&DEV_7100",
                    std::string(record.product) + "\\VEN_3A9C&DEV_7110",
                    "USB\\Vid_3A9C&Pid_7100",
                    "USB\\Vid_3A9C&Pid_7110"};
        BV_FUZZ_CHECK(RemoveLegacyPlayerRemnants(argument % kLegacyPlayerCount) == 0);
        break;
    }
    case 2:
        prefixes = {"ORV     KR-4471 Nov", "USB\\VID_2E71&PID_4471"};
        BV_FUZZ_CHECK(RemoveDeviceRegEntries() == 0);
        break;
    case 3: {
        prefixes = {text};
        const int32_t result = RemoveDeviceForDeviceType(text.c_str(), argument % 7);
        BV_FUZZ_CHECK(result == 0 || result == 1);
        break;
    }
    case 4: {
        // The caller's buffer: the 128 bytes the export asks for, and not one more.
        std::unique_ptr<char[]> name(new char[128]);
        std::memset(name.get(), 'u', 128);
        uint16_t index = 0xFFFF;
        if (FindLegacyPlayers(&index, name.get()) == 1) {
            BV_FUZZ_CHECK(index < kLegacyPlayerCount && std::memchr(name.get(), '\0', 128) != nullptr);
            BV_FUZZ_CHECK(RemoveInstalledLegacyPlayer(index, name.get()) == 1);
        } else {
            BV_FUZZ_CHECK(index == 0xFFFF && name[0] == 'u');
        }
        break;
    }
    case 5:
        BV_FUZZ_CHECK(RemoveLegacyPlayerDrivers() == 1);
        break;
    case 6:
        BV_FUZZ_CHECK(RemovePlayerRemnants(text.c_str()) == 1);
        break;
    default: {
        const int32_t result = CheckServiceName(text.c_str());
        BV_FUZZ_CHECK(result == 0 || result == 1);
        break;
    }
    }

    BV_FUZZ_CHECK(pc.Registry().OpenKeyCount() == 0);
    BV_FUZZ_CHECK(pc.Sweep().Devices().OpenSetCount() == 0 && pc.Sweep().Files().OpenHandleCount() == 0);
    BV_FUZZ_CHECK(pc.Sweep().Inf().OpenInfCount() == 0 && pc.Sweep().Services().OpenHandleCount() == 0);
    for (const char* key : kKeptKeys) BV_FUZZ_CHECK(pc.Registry().KeyExists(platform::kHkeyLocalMachine, Wide(key)));
    for (const char* file : kKeptFiles) BV_FUZZ_CHECK(pc.Sweep().Files().Exists(file));
    for (size_t i = 0; i < pc.devices.size(); ++i) {
        if (!installedBefore[i] || pc.Sweep().Devices().IsInstalled(pc.devices[i].number)) continue;
        bool matches = false;
        for (const std::string& id : pc.devices[i].ids) {
            for (const std::string& prefix : prefixes) matches = matches || BeginsWithNoCase(id, prefix);
        }
        BV_FUZZ_CHECK(matches);
    }
    return 0;
}
