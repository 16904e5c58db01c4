/*
 * Drives a player that works as a USB mass-storage disk. The constructor creates one data drive
 * (component 0), a system drive per configured component and the transport that fits the operating
 * system. Open searches for the player, reads the chip revision and the logical media table, then
 * attaches every drive to the transport, or with no transport when the player was not found. The
 * media table and m_tableUnreadable are shared state: drive attachment uses the table, and Lock
 * and Unlock choose the physical volume when the table was unreadable. Vendor commands go through
 * BvIssueCommand and the progress calls through the engine.
 */
#include "device/usb_msc_dev.h"

#include <new>

#include "app/config_info.h"
#include "app/os_class.h"
#include "commands/media_commands.h"
#include "commands/table_commands.h"
#include "device/issue_command.h"
#include "device/scsi_9x.h"
#include "device/scsi_nt.h"
#include "drives/data_drive.h"
#include "drives/system_drive_ptr_array.h"
#include "engine/updater.h"

namespace {

// Progress task codes handed to the engine's ProgressTask, each counted as one step.
constexpr int kOpenVolumeTask = 2;
constexpr int kLockVolumeTask = 3;
constexpr int kUnlockVolumeTask = 45;
constexpr int kCloseVolumeTask = 46;

}  // namespace

// Construction failures go into the status instead of being thrown. When the data drive or a
// system drive is missing, m_drivesCreated stays false and Open refuses.
CBvUsbMscDev::CBvUsbMscDev(CBvUpdater* engine, std::string objectName) : CBvDevice(engine, std::move(objectName)) {
    m_dataDrive.reset(new (std::nothrow) CBvDataDrive("CBvDataDrive"));
    if (!m_dataDrive) {
        SetStatus(ERR_NO_MEMORY);
        return;
    }
    m_dataDrive->SetComponentIndex(0);
    m_dataDrive->SetTag(kBvDataDriveTag);
    // Without a configuration this still succeeds, with no system drives.
    if (CreateSystemDrives() != ERR_OK) {
        SetStatus(ERR_NO_MEMORY);
        return;
    }
    m_drivesCreated = true;
    // The device's status becomes the transport's status, or ERR_NO_TRANSPORT when there is none.
    SetStatus(CreateTransport());
}

// The drives let go of their transport pointer before the transport is destroyed, so no drive
// keeps a pointer to a freed transport.
CBvUsbMscDev::~CBvUsbMscDev() {
    Reset();
    DetachDrives();
    m_transport.reset();
    m_dataDrive.reset();
    m_systemDrives.reset();
}

int32_t CBvUsbMscDev::CreateSystemDrives() {
    const CBvConfigInfo* config = m_engine ? m_engine->GetConfig() : nullptr;
    uint8_t count = 0;
    // Without a configuration or a component count the device has only its data drive.
    if (!config || config->GetComponentCount(count) != ERR_OK) return ERR_OK;  // no drives to make
    m_systemDrives.reset(new (std::nothrow) CBvSystemDrivePtrArray(count, "CBvSystemDrivePtrArray"));
    if (!m_systemDrives || m_systemDrives->GetStatus() != ERR_OK) return ERR_NO_MEMORY;
    for (uint8_t i = 0; i < count; ++i) {
        // A drive whose allocation failed stays null in the array; the device is then unusable.
        CBvSystemDrive* drive = m_systemDrives->At(i);
        if (!drive) return ERR_NO_MEMORY;
        // Example: a count of 3 gives component indices 1, 2 and 3. If GetDriveTag fails, its
        // result is not checked and the tag stays 0.
        const uint8_t componentIndex = static_cast<uint8_t>(i + 1);
        uint8_t tag = 0;
        config->GetDriveTag(componentIndex, tag);
        drive->SetComponentIndex(componentIndex);
        drive->SetTag(tag);
    }
    // The count is set only after every slot has proved non-null, so each loop up to
    // m_systemDriveCount meets a real drive.
    m_systemDriveCount = count;
    return ERR_OK;
}

int32_t CBvUsbMscDev::CreateTransport() {
    // Windows 95 and Me get the 9x transport, and 2000 and XP get the NT transport. Any other
    // class, or a failed allocation, leaves no transport.
    switch (GetOsClass()) {
    case kBvOsWin95:
    case kBvOsWinMe: m_transport.reset(new (std::nothrow) CBvScsi_9x(m_engine, "CBvScsi_9x")); break;
    case kBvOsWin2000:
    case kBvOsWinXp: m_transport.reset(new (std::nothrow) CBvScsi_Nt(m_engine, "CBvScsi_Nt")); break;
    default: break;
    }
    // A Windows 95 family transport without ASPI stays: its search reports that ASPI is missing.
    return m_transport ? m_transport->GetStatus() : ERR_NO_TRANSPORT;
}

CBvSystemDrive* CBvUsbMscDev::GetSystemDrive(uint32_t index) const {
    // Indexes at or beyond the count give null.
    return m_systemDrives && index < m_systemDriveCount ? m_systemDrives->At(index) : nullptr;
}

int32_t CBvUsbMscDev::Open() {
    Reset();
    m_mediaTable = BvLogicalMediaTable();
    m_tableUnreadable = 0;
    // A device whose drives could not all be created cannot be opened.
    if (!m_drivesCreated) return SetStatus(ERR_NO_MEMORY);
    // A transport that could not be created in the constructor gets another try here.
    if (!m_transport && SetStatus(CreateTransport()) != ERR_OK) return GetStatus();

    const int32_t found = SetStatus(m_transport->FindPlayer());
    if (found == ERR_OK) {
        m_driveLetter = m_transport->GetDriveLetter();
        // A failed chip-revision read ends Open before any drive is attached.
        const int32_t status = GetChipMajorRevId(m_chipRevision);
        if (status != ERR_OK) return status;
        if (GetLogicalTable(m_mediaTable) != ERR_OK) {
            // The player is there, but its layout must be rebuilt before it can be updated.
            m_mediaTable = BvLogicalMediaTable();
            m_tableUnreadable = 1;
        }
    }
    // When the player was not found, the drives are attached without a transport. With the table
    // emptied earlier they get no entries.
    int32_t status = AttachDataDrive(found != ERR_OK);
    if (status == ERR_OK) status = AttachSystemDrives(found != ERR_OK);
    if (status != ERR_OK) return status;

    // Versions are read even after a failed search. A search failure takes precedence, then
    // ERR_FORMAT_NEEDED, then the versions' own status.
    const int32_t versions = ReadVersions(found, m_tableUnreadable != 0);
    if (found != ERR_OK) return found;
    if (m_tableUnreadable) return ERR_FORMAT_NEEDED;
    return versions;
}

// Leaves the media table, the transport and the drive attachments as they are.
void CBvUsbMscDev::Reset() {
    if (m_dataDrive) m_dataDrive->ReleaseComponent();
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) GetSystemDrive(i)->ReleaseComponent();
    m_currentVersions.reset();
    m_upgradeVersions.reset();
    m_chipRevision = 0;
}

void CBvUsbMscDev::DetachDrives() {
    if (m_transport) m_transport->Close();
    if (m_dataDrive) m_dataDrive->SetTransport(nullptr);
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) GetSystemDrive(i)->SetTransport(nullptr);
}

const BvLogicalMediaEntry* CBvUsbMscDev::FindDataEntry() const {
    // The loop is bounded by both the reported count and kBvMaxLogicalDrives, so an oversized
    // count from the device cannot read past the entries. The first data entry wins.
    for (uint16_t i = 0; i < m_mediaTable.count && i < kBvMaxLogicalDrives; ++i)
        if (m_mediaTable.entries[i].driveType == kBvDataDrive) return &m_mediaTable.entries[i];
    return nullptr;
}

// The first system entry with a matching tag wins, and later duplicates are ignored.
const BvLogicalMediaEntry* CBvUsbMscDev::FindSystemEntry(uint8_t tag) const {
    for (uint16_t i = 0; i < m_mediaTable.count && i < kBvMaxLogicalDrives; ++i) {
        const BvLogicalMediaEntry& entry = m_mediaTable.entries[i];
        if (entry.driveType == kBvSystemDrive && entry.driveTag == tag) return &entry;
    }
    return nullptr;
}

int32_t CBvUsbMscDev::AttachDataDrive(bool detached) {
    return m_dataDrive->Attach(detached ? nullptr : m_transport.get(), m_engine, FindDataEntry());
}

int32_t CBvUsbMscDev::AttachSystemDrives(bool detached) {
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        CBvSystemDrive* drive = GetSystemDrive(i);
        const int32_t status =
            drive->Attach(detached ? nullptr : m_transport.get(), m_engine, FindSystemEntry(drive->GetTag()));
        if (status != ERR_OK) return status;
    }
    return ERR_OK;
}

int32_t CBvUsbMscDev::ReadMediaTable() { return GetLogicalTable(m_mediaTable); }

int32_t CBvUsbMscDev::RefreshDrives() {
    const int32_t status = ReadMediaTable();
    if (status != ERR_OK) return status;
    const BvLogicalMediaEntry* data = FindDataEntry();
    // After a refresh the wanted and the actual entry are the same table entry for every drive.
    m_dataDrive->SetWantedEntry(data);
    m_dataDrive->SetActualEntry(data);
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        CBvSystemDrive* drive = GetSystemDrive(i);
        const BvLogicalMediaEntry* entry = FindSystemEntry(drive->GetTag());
        drive->SetWantedEntry(entry);
        drive->SetActualEntry(entry);
    }
    return ERR_OK;
}

void CBvUsbMscDev::BeginStepTask(int code) const { BeginTask(code, 1); }

void CBvUsbMscDev::BeginTask(int code, int total) const {
    if (m_engine) m_engine->ProgressTask(code, total);
}

void CBvUsbMscDev::StepTask() const {
    if (m_engine) m_engine->ProgressStep(1);
}

int32_t CBvUsbMscDev::LockVolume() {
    if (!m_transport) return ERR_NO_TRANSPORT;
    // A step is counted even when the request fails, so the progress bar still moves.
    BeginStepTask(kOpenVolumeTask);
    int32_t status = m_transport->Open();
    StepTask();
    if (status != ERR_OK) return status;
    BeginStepTask(kLockVolumeTask);
    // A player whose table could not be read has no logical volume to speak of: lock the disk.
    status = m_transport->Lock(m_tableUnreadable != 0);
    StepTask();
    return status;
}

// If unlocking fails, the handle stays open and the drives stay attached. DetachDrives closes the
// transport again, and the NT Close ignores a handle that is already closed.
int32_t CBvUsbMscDev::UnlockVolume() {
    if (!m_transport) return ERR_NO_TRANSPORT;
    BeginStepTask(kUnlockVolumeTask);
    int32_t status = m_transport->Unlock(m_tableUnreadable != 0);
    StepTask();
    if (status != ERR_OK) return status;
    BeginStepTask(kCloseVolumeTask);
    status = m_transport->Close();
    StepTask();
    DetachDrives();
    return status;
}

int32_t CBvUsbMscDev::EraseLogicalMedia() {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvEraseLogicalMedia command;
    return BvIssueCommand(*m_transport, command);
}

int32_t CBvUsbMscDev::GetChipMajorRevId(uint16_t& id) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvGetChipMajorRevId command;
    // The callback copies the command's answer into `id`.
    return BvIssueCommand(*m_transport, command, BvNoStep, [&] { return command.GetValue(id); });
}

int32_t CBvUsbMscDev::GetLogicalTable(BvLogicalMediaTable& table) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    // The command is sized for kBvMaxLogicalDrives entries, the same bound the entry searches use.
    CBvGetLogicalTable command(kBvMaxLogicalDrives);
    return BvIssueCommand(*m_transport, command, BvNoStep, [&] { return command.GetTable(table); });
}

int32_t CBvUsbMscDev::AllocateLogicalMedia(BvLogicalMediaTable table) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvAllocateLogicalMedia command(table);
    return BvIssueCommand(*m_transport, command);
}

int32_t CBvUsbMscDev::ChipReset() {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvChipReset command;
    return BvIssueCommand(*m_transport, command);
}

int32_t CBvUsbMscDev::GetCurrentVersions(CBvVersionInfoPtrArray*& list) const {
    // Null after Reset. The device keeps ownership of the list.
    list = m_currentVersions.get();
    return ERR_OK;
}

int32_t CBvUsbMscDev::GetUpgradeVersions(CBvVersionInfoPtrArray*& list) const {
    list = m_upgradeVersions.get();
    return ERR_OK;
}

int32_t CBvUsbMscDev::GetCurrentProductVersion(CBvVersionInfo*& version) {
    // Points into the device, so the version stays valid only as long as the device exists.
    version = &m_currentProductVersion;
    return ERR_OK;
}

int32_t CBvUsbMscDev::GetUpgradeProductVersion(CBvVersionInfo*& version) {
    version = &m_upgradeProductVersion;
    return ERR_OK;
}
