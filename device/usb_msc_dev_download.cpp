// The player device's part of the update runs: the download of the components, the media
// rebuild around it, and how many progress tasks a run reports.
#include <string>

#include "app/config_info.h"
#include "device/usb_msc_dev.h"
#include "drives/data_drive.h"
#include "drives/formatter.h"
#include "drives/system_drive.h"
#include "engine/updater.h"

namespace {

constexpr int kEraseDriveTask = 6;  // indexed by the component
constexpr int kVerifyTask = 5;
constexpr int kPrepareMediaTask = 4;
constexpr int kPrepareMediaSteps = 4;  // wanted layout, erase, allocate, table read again
constexpr int kEraseDataDriveTask = 28;

constexpr int32_t kLockTasks = 2;
constexpr int32_t kUnlockTasks = 3;  // unlock, close, and the dialog's final task
constexpr int32_t kMediaTasks = 2;   // preparing the media, erasing the data drive

}  // namespace

int32_t CBvUsbMscDev::GetTaskCount(int32_t kind) const {
    switch (kind) {
    case kBvRunLock: return kLockTasks;
    case kBvRunUnlock: return kUnlockTasks;
    case kBvRunKeepData:
        // Each drive's erase and write, and the verification of all of them.
        return GetTaskCount(kBvRunUnlock) + GetTaskCount(kBvRunLock) + 2 * m_systemDriveCount + 1;
    case kBvRunWithFormat:
        return GetTaskCount(kBvRunUnlock) + GetTaskCount(kBvRunLock) + GetTaskCount(kBvRunKeepData) +
               CBvFormatter::kTaskCount + kMediaTasks;
    default: return 0;
    }
}

int32_t CBvUsbMscDev::Download() {
    int32_t status = RefreshDrives();
    StepTask();
    if (status != ERR_OK) return status;

    uint32_t totalChunks = 0;
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        CBvSystemDrive* drive = GetSystemDrive(i);
        if (m_engine) m_engine->ProgressIndexedTask(kEraseDriveTask, 1, drive->GetComponentIndex());
        status = drive->Erase();
        StepTask();
        if (status != ERR_OK) break;
        uint32_t chunks = 0;
        status = drive->WriteImage(chunks);
        totalChunks += chunks;
        if (status != ERR_OK) break;
    }
    // The dialogs show what the player holds now, also after a failed write.
    ReadVersions(ERR_OK, false);
    if (status != ERR_OK) return status;

    BeginTask(kVerifyTask, static_cast<int>(totalChunks));
    for (uint8_t i = 0; i < m_systemDriveCount; ++i) {
        status = GetSystemDrive(i)->VerifyImage();
        if (status != ERR_OK) return status;
    }
    return ERR_OK;
}

int32_t CBvUsbMscDev::RebuildMedia() {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvFormatter formatter(m_engine, m_dataDrive.get(), m_transport.get(), "CBvFormatter");

    BeginTask(kPrepareMediaTask, kPrepareMediaSteps);
    BvLogicalMediaTable wanted;
    int32_t status = BuildWantedLayout(wanted);
    StepTask();
    if (status != ERR_OK) return status;
    status = EraseLogicalMedia();
    StepTask();
    if (status != ERR_OK) return status;
    status = AllocateLogicalMedia(wanted);
    StepTask();
    if (status != ERR_OK) return status;
    status = Download();
    if (status != ERR_OK) return status;

    BeginTask(kEraseDataDriveTask, 2);
    StepTask();
    status = m_dataDrive->Erase();
    StepTask();
    if (status != ERR_OK) return status;

    // The product configures no label text: the volume gets none.
    std::string label;
    const CBvConfigInfo* config = m_engine ? m_engine->GetConfig() : nullptr;
    if (config) config->GetFormatterText(label);
    return formatter.Format(static_cast<int32_t>(m_tableUnreadable), reinterpret_cast<const uint8_t*>(label.data()),
                            static_cast<uint32_t>(label.size()));
}
