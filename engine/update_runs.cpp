// The two update runs: the lock around the run's main part, and what follows it.
#include "app/os_class.h"
#include "device/usb_msc_dev.h"
#include "engine/updater.h"

int32_t CBvUpdater::UpdateKeepData() {
    if (!m_device) return ERR_NO_DEVICE;
    ProgressTotalTasks(m_device->GetTaskCount(kBvRunKeepData));
    int32_t status = m_device->LockVolume();
    if (status != ERR_OK) return status;
    status = m_device->Download();
    // The run's result is that of its main part; the unlock's own is not looked at.
    m_device->UnlockVolume();
    return status;
}

int32_t CBvUpdater::UpdateWithFormat() {
    if (!m_device) return ERR_NO_DEVICE;
    const int32_t osClass = GetOsClass();
    ProgressTotalTasks(m_device->GetTaskCount(kBvRunWithFormat));
    int32_t status = m_device->LockVolume();
    if (status != ERR_OK) return status;
    status = m_device->RebuildMedia();
    if (osClass == kBvOsWin95) {
        // Windows 95 and 98 see the new layout only once the player starts again. The reset
        // goes out whatever the rebuild did, but a good reset must not hide a failed rebuild.
        const int32_t reset = m_device->ChipReset();
        if (status == ERR_OK) status = reset;
    }
    m_device->UnlockVolume();
    return status;
}
