// The player device's view of the media layout: what the new firmware needs, and whether the
// player's drives can take it as they are.
#include "app/config_info.h"
#include "device/usb_msc_dev.h"
#include "drives/data_drive.h"
#include "drives/system_drive.h"
#include "engine/updater.h"

namespace {

// The first entry of the type and tag; null if none.
const BvLogicalMediaEntry* FindWanted(const BvLogicalMediaTable& wanted, uint8_t driveType, uint8_t tag) {
    for (uint16_t i = 0; i < wanted.count && i < kBvMaxLogicalDrives; ++i) {
        const BvLogicalMediaEntry& entry = wanted.entries[i];
        if (entry.driveType == driveType && entry.driveTag == tag) return &entry;
    }
    return nullptr;
}

}  // namespace

int32_t CBvUsbMscDev::BuildWantedLayout(BvLogicalMediaTable& wanted) {
    wanted = BvLogicalMediaTable();
    if (!m_drivesCreated) return ERR_NO_MEMORY;
    if (uint32_t{m_systemDriveCount} + 1 > kBvMaxLogicalDrives) return ERR_INDEX_RANGE;

    uint8_t bootTag = 0;
    const CBvConfigInfo* config = m_engine ? m_engine->GetConfig() : nullptr;
    const bool haveBootTag = config && config->GetBootManagerTag(bootTag) == ERR_OK;
    const CBvSystemDrive* bootDrive = nullptr;
    for (uint8_t i = 0; haveBootTag && !bootDrive && i < m_systemDriveCount; ++i)
        if (GetSystemDrive(i)->GetTag() == bootTag) bootDrive = GetSystemDrive(i);

    // The boot manager's drive first, then the data drive, then the others in their order.
    auto append = [&](const CBvLogicalDrive& drive) { drive.GetWantedEntry(&wanted.entries[wanted.count++]); };
    if (bootDrive) append(*bootDrive);
    append(*m_dataDrive);
    for (uint8_t i = 0; i < m_systemDriveCount; ++i)
        if (GetSystemDrive(i) != bootDrive) append(*GetSystemDrive(i));
    return ERR_OK;
}

bool CBvUsbMscDev::LayoutFits(const BvLogicalMediaTable& wanted) {
    if (!m_drivesCreated || wanted.count == 0) return false;
    uint16_t drives = 0;
    for (uint16_t i = 0; i < m_mediaTable.count && i < kBvMaxLogicalDrives; ++i) {
        const uint8_t type = m_mediaTable.entries[i].driveType;
        if (type == kBvDataDrive || type == kBvSystemDrive) ++drives;
    }
    if (drives != wanted.count) return false;

    // Each drive as the player had it at the last open must hold what the firmware wants.
    const BvLogicalMediaEntry* data = FindWanted(wanted, kBvDataDrive, m_dataDrive->GetTag());
    if (!data || !m_dataDrive->FitsEntry(*data)) return false;
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        const CBvSystemDrive* drive = GetSystemDrive(i);
        const BvLogicalMediaEntry* entry = FindWanted(wanted, kBvSystemDrive, drive->GetTag());
        if (!entry || !drive->FitsEntry(*entry)) return false;
    }
    return true;
}
