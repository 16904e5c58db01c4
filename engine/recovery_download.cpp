// The engine's side of a player in recovery mode: open its device, send the recovery image.
#include <new>

#include "device/recovery_dev.h"
#include "engine/updater.h"

int32_t CBvUpdater::OpenRecoveryPlayer() {
    if (!m_recoveryDevice) {
        m_recoveryDevice.reset(new (std::nothrow) CBvRecoveryDev(this, "CBvRecoveryDev"));
        if (!m_recoveryDevice) return ERR_NO_MEMORY;
    }
    return m_recoveryDevice->Open();
}

int32_t CBvUpdater::RecoveryDownload(CBvProgress& progress) {
    if (!m_recoveryDevice) return ERR_NO_DEVICE;
    const int32_t status = m_recoveryDevice->Download(progress);
    // A one-shot sequence: the next OpenRecoveryPlayer starts with a new device.
    m_recoveryDevice.reset();
    return status;
}
