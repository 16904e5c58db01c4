// The player device's version reader: the current versions from the player, the upgrade
// versions from the component files, for the dialogs.
#include <new>

#include "app/config_info.h"
#include "device/usb_msc_dev.h"
#include "drives/system_drive.h"
#include "engine/updater.h"

namespace {

// A list with a version in every element; null when any allocation failed.
std::unique_ptr<CBvVersionInfoPtrArray> NewVersionList(uint32_t count) {
    std::unique_ptr<CBvVersionInfoPtrArray> list(
        new (std::nothrow) CBvVersionInfoPtrArray(count, "CBvVersionInfoPtrArray"));
    if (!list || list->GetStatus() != ERR_OK) return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        if (!*list->ElementPtr(i)) return nullptr;
    return list;
}

CBvVersionInfo& Element(CBvVersionInfoPtrArray& list, uint32_t index) { return **list.ElementPtr(index); }

}  // namespace

int32_t CBvUsbMscDev::ReadVersions(int32_t searchStatus, bool tableUnreadable) {
    m_currentVersions.reset();
    m_upgradeVersions.reset();
    // The player's product version is read afresh like the lists: one not read now shows
    // 0.0.0, never what an earlier open found on a player that may hold nothing any more.
    m_currentProductVersion = CBvVersionInfo("CBvVersionInfo");
    m_currentVersions = NewVersionList(m_systemDriveCount);
    if (m_currentVersions) m_upgradeVersions = NewVersionList(m_systemDriveCount);
    if (!m_upgradeVersions) {
        m_currentVersions.reset();
        return ERR_NO_MEMORY;
    }

    // Versions not read stay 0.0.0: a component the player's table does not list shows so.
    const bool fromPlayer = searchStatus == ERR_OK && !tableUnreadable;
    auto listed = [&](const CBvSystemDrive& drive) {
        return fromPlayer && drive.GetActualEntry().driveNumber != kBvNoDrive;
    };
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        CBvSystemDrive* drive = GetSystemDrive(i);
        if (listed(*drive)) {
            const int32_t status = drive->GetCurrentComponentVersion(Element(*m_currentVersions, i));
            if (status != ERR_OK) return status;
        }
        drive->GetUpgradeComponentVersion(Element(*m_upgradeVersions, i));
    }

    // The product version is the one the player's firmware component carries (else the last).
    uint8_t playerComponent = 0;
    if (m_engine && m_engine->GetConfig()) m_engine->GetConfig()->GetPlayerComponent(playerComponent);
    CBvSystemDrive* productDrive = m_systemDriveCount ? GetSystemDrive(m_systemDriveCount - 1) : nullptr;
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        if (GetSystemDrive(i)->GetComponentIndex() == playerComponent) {
            productDrive = GetSystemDrive(i);
            break;
        }
    }
    if (!productDrive) return ERR_OK;
    if (listed(*productDrive)) {
        const int32_t status = productDrive->GetCurrentProductVersion(m_currentProductVersion);
        if (status != ERR_OK) return status;
    }
    productDrive->GetUpgradeProductVersion(m_upgradeProductVersion);
    return ERR_OK;
}
