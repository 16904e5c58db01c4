/*
 * Builds the simulated PC and keeps its set-up, its disk slots and its handle table. A new PC gets
 * the standard drives. AddPlayer and AddDisk wrap a target in a Disk, and Attach gives it a
 * letter, a physical drive number and a host adapter; on the Windows 95 family AddPlayer also
 * writes the player's SCSI enumerator key. Set-up calls and queries take m_mutex, and the helpers
 * expect it held. The last error belongs to each thread, and Fail sets it and returns false so
 * that callers can return its result.
 */
#include "sim/pc/sim_pc.h"

#include <algorithm>
#include <cwctype>

#include "platform/errors.h"
#include "sim/pc/sim_pc_objects.h"

namespace sim {

namespace {

// One value per thread, so each program thread sees its own last error.
thread_local uint32_t t_lastError = 0;

// Turns each char into the wchar_t of the same value.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

// ASPI starts out ready on the Windows 95 family presets and absent on the others.
SimPc::SimPc(OsPreset preset, bool standardDrives)
    : m_preset(preset),
      m_aspi(IsWin9x(preset) ? AspiState::kReady : AspiState::kAbsent),
      m_sweep(m_registry, preset, *this) {
    // Without the standard drives the PC has no drives at all, yet automatic letters still start
    // at E:.
    if (!standardDrives) return;
    // A: has BIOS unit 0 in its drive map but no disk behind it.
    const DriveMap floppy{0x03, 0x00};
    AddDrive('A', platform::kDriveRemovable, &floppy);
    DiskSlot system;
    system.letter = 'C';
    system.driveMap = DriveMap{0x03, 0x80};
    system.aspiBiosDrive = 0x80;
    PlainDiskConfig systemDisk;
    systemDisk.vendor = "ATA     ";
    systemDisk.product = "SIMDISK 80G     ";
    // 80,000,000,000 / 512 = 156,250,000 sectors.
    systemDisk.sectorCount = 80ull * 1000 * 1000 * 1000 / 512;
    // As the first disk, C: takes physical drive 0 and host adapter 0 through kAuto.
    AddDisk(systemDisk, platform::kDriveFixed, system);
    AddDrive('D', platform::kDriveCdrom, nullptr);
}

// Program threads still running reach into the PC: they end before anything else goes.
SimPc::~SimPc() { m_workers.Stop(); }

// ---------------------------------------------------------------- set-up

void SimPc::SetAdministrator(bool administrator) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_administrator = administrator;
}

void SimPc::SetUserLangId(uint16_t langId) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_langId = langId;
}

void SimPc::SetAspi(AspiState state) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aspi = state;
}

void SimPc::SetAspiCompletesAtOnce(bool atOnce) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aspiAtOnce = atOnce;
}

void SimPc::AddDrive(char letter, uint32_t driveType, const DriveMap* driveMap) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Letters are upper-cased. Adding a letter again replaces its drive type, and a null driveMap
    // leaves any map it had before.
    int upper = std::toupper(static_cast<unsigned char>(letter));
    m_letterDrives[upper] = driveType;
    if (driveMap != nullptr) m_letterDriveMaps[upper] = *driveMap;
}

int SimPc::NextFreeLetter() const {
    // A letter is in use if a letter drive or a disk has it. A: to D: are never handed out, and
    // kNone comes back when E: to Z: are all taken.
    for (int letter = 'E'; letter <= 'Z'; ++letter) {
        bool used = m_letterDrives.count(letter) != 0;
        for (const auto& disk : m_disks) used = used || disk->slot.letter == letter;
        if (!used) return letter;
    }
    return kNone;
}

Player& SimPc::AddPlayer(const PlayerConfig& config, DiskSlot slot) {
    std::unique_ptr<Disk> disk(new Disk());
    disk->player.reset(new Player(m_clock, config));
    disk->target.reset(new PlayerTarget(*disk->player));
    disk->driveType = platform::kDriveRemovable;
    disk->slot = slot;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Players already attached are counted, so the first player gets recovery device 0 and the
    // second gets 1.
    if (disk->slot.recoveryDevice == kAuto) {
        disk->slot.recoveryDevice = static_cast<int>(std::count_if(
            m_disks.begin(), m_disks.end(), [](const std::unique_ptr<Disk>& d) { return d->player != nullptr; }));
    }
    Disk& added = Attach(std::move(disk));
    // Only on the Windows 95 family, and only when the slot asks for it.
    if (IsWin9x(m_preset) && added.slot.registryEnum) AddEnumKey(added);
    return *added.player;
}

void SimPc::AddDisk(const PlainDiskConfig& config, uint32_t driveType, DiskSlot slot) {
    std::unique_ptr<Disk> disk(new Disk());
    disk->target.reset(new PlainDisk(config));
    disk->driveType = driveType;
    disk->slot = slot;
    // A plain disk never has a recovery device, whatever its slot says.
    disk->slot.recoveryDevice = kNone;
    std::lock_guard<std::mutex> lock(m_mutex);
    Attach(std::move(disk));
}

// Gives the disk the next free letter, physical drive number and host adapter where its slot
// asks for them.
SimPc::Disk& SimPc::Attach(std::unique_ptr<Disk> disk) {
    // Checks, through a member pointer, whether any attached disk already has value in the given
    // slot field.
    auto taken = [this](int DiskSlot::*field, int value) {
        return std::any_of(m_disks.begin(), m_disks.end(),
                           [&](const std::unique_ptr<Disk>& d) { return d->slot.*field == value; });
    };
    DiskSlot& slot = disk->slot;
    if (slot.letter == kAuto) slot.letter = NextFreeLetter();
    if (slot.physicalDrive == kAuto) {
        // Takes the lowest number still free: with C: on 0 and a player on 1, the next disk gets
        // 2.
        slot.physicalDrive = 0;
        while (taken(&DiskSlot::physicalDrive, slot.physicalDrive)) ++slot.physicalDrive;
    }
    if (slot.hostAdapter == kAuto) {
        slot.hostAdapter = 0;
        while (taken(&DiskSlot::hostAdapter, slot.hostAdapter)) ++slot.hostAdapter;
    }
    // A disk without a letter (kNone) is labelled by its physical drive, for example
    // "PhysicalDrive2".
    disk->label = slot.letter > 0 ? std::string(1, char(slot.letter)) + ":"
                                  : "PhysicalDrive" + std::to_string(slot.physicalDrive);
    // Each Disk is owned through a unique_ptr, so the returned reference stays valid as more disks
    // are added.
    m_disks.push_back(std::move(disk));
    return *m_disks.back();
}

// Windows 95 family: the SCSI enumerator's key of the device, named after its identity with
// blanks as '_', holding the LUN and the drive letter it was given.
void SimPc::AddEnumKey(const Disk& disk) {
    PlayerIdentity identity = disk.player->Identity();
    // Takes the first 8 chars of the vendor, 16 of the product and 1 of the revision (fewer if a
    // field is shorter), and blanks become '_': "ATA     " gives "ATA_____".
    std::string id = identity.vendor.substr(0, 8) + identity.product.substr(0, 16) +
                     identity.revision.substr(0, 1);
    std::replace(id.begin(), id.end(), ' ', '_');
    std::wstring key = L"ENUM\\SCSI\\" + Widen(id) + L"\\PLAYER&" +
                       std::to_wstring(disk.slot.hostAdapter);
    m_registry.SetString(platform::kHkeyLocalMachine, key, L"Class", L"DiskDrive");
    m_registry.SetString(platform::kHkeyLocalMachine, key, L"SCSILUN", Widen(disk.slot.scsiLun));
    // The letter value is written only for a player that has a letter.
    if (disk.slot.letter > 0) {
        m_registry.SetString(platform::kHkeyLocalMachine, key, L"CurrentDriveLetterAssignment",
                             std::wstring(1, wchar_t(disk.slot.letter)));
    }
}

void SimPc::SetVolumeBusy(char letter, bool busy) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A letter without a disk is ignored.
    if (Disk* disk = DiskByLetter(std::toupper(static_cast<unsigned char>(letter)))) disk->busy = busy;
}

void SimPc::FailNextEvents(uint32_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The count replaces any count still pending rather than adding to it.
    m_failEvents = count;
}

void SimPc::FailNextThreads(uint32_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failThreads = count;
}

DiskSlot SimPc::SlotOf(const Player& player) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& disk : m_disks) {
        if (disk->player.get() == &player) return disk->slot;
    }
    // For a player the PC does not hold, a default slot with kAuto fields comes back.
    return DiskSlot();
}

size_t SimPc::OpenHandleCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_objects.size();
}

// ---------------------------------------------------------------- helpers

bool SimPc::Fail(uint32_t error) {
    t_lastError = error;
    return false;
}

bool SimPc::IsPresent(const Disk& disk) {
    return disk.target->Presence() == BusPresence::Disk;
}

SimPc::Disk* SimPc::DiskByLetter(int letter) {
    for (auto& disk : m_disks) {
        if (disk->slot.letter == letter) return disk.get();
    }
    return nullptr;
}

platform::Handle SimPc::AddObject(std::shared_ptr<Object> object) {
    // Handles start at 0x104 and rise by 4 and are never reused, so a closed handle stays invalid.
    m_nextHandle += 4;
    m_objects[m_nextHandle] = std::move(object);
    return m_nextHandle;
}

std::shared_ptr<SimPc::Object> SimPc::FindObject(platform::Handle handle) {
    auto found = m_objects.find(handle);
    // The returned shared_ptr keeps the object alive even after CloseHandle erases it from
    // m_objects.
    return found == m_objects.end() ? nullptr : found->second;
}

std::shared_ptr<SimPc::DeviceObject> SimPc::FindDevice(platform::Handle handle) {
    std::shared_ptr<Object> object = FindObject(handle);
    // Any other kind of object is reported like a missing handle, as null.
    if (!object || object->kind != Object::Kind::kDevice) return nullptr;
    return std::static_pointer_cast<DeviceObject>(object);
}

// ---------------------------------------------------------------- platform::ISystemInfo

platform::OsVersion SimPc::GetVersion() { return VersionOf(m_preset); }

std::uint16_t SimPc::GetUserDefaultLangId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_langId;
}

std::uint32_t SimPc::GetLogicalDrives() {
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t mask = 0;
    // Letter drives are always in the mask, and disks only when they have a letter and are
    // present: A: and D: alone give 0x9.
    for (const auto& entry : m_letterDrives) mask |= 1u << (entry.first - 'A');
    for (const auto& disk : m_disks) {
        if (disk->slot.letter > 0 && IsPresent(*disk)) mask |= 1u << (disk->slot.letter - 'A');
    }
    return mask;
}

std::uint32_t SimPc::GetDriveType(const std::wstring& rootPath) {
    // Accepts only "X:" and "X:\"; any other shape has no root directory.
    bool shaped = (rootPath.size() == 2 || (rootPath.size() == 3 && rootPath[2] == L'\\')) &&
                  rootPath[1] == L':';
    if (!shaped) return platform::kDriveNoRootDir;
    int letter = std::towupper(rootPath[0]);
    if (letter < 'A' || letter > 'Z') return platform::kDriveNoRootDir;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_letterDrives.find(letter);
    // Letter drives are looked up first, so a letter that is also a disk's reports the letter
    // drive's type.
    if (found != m_letterDrives.end()) return found->second;
    Disk* disk = DiskByLetter(letter);
    if (disk == nullptr || !IsPresent(*disk)) return platform::kDriveNoRootDir;
    return disk->driveType;
}

std::uint32_t SimPc::GetLastError() { return t_lastError; }

void SimPc::SetLastError(std::uint32_t error) { t_lastError = error; }

}  // namespace sim
