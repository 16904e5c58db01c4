/*
 * Implements the engine's lifetime and its player calls. The mass-storage device is created on the
 * first OpenPlayer and kept; until then each query reports no device, a zero value or answer 0.
 * Progress and log calls are passed on only when a sink or log was set.
 */
#include "engine/updater.h"

#include <new>

#include "app/error_record.h"
#include "app/log_writer.h"
#include "device/recovery_dev.h"
#include "device/usb_msc_dev.h"
#include "ui/progress.h"

CBvUpdater::CBvUpdater(CBvConfigInfo* config, std::string objectName)
    : CBvBase(std::move(objectName)), m_config(config) {
    m_errorRecord.reset(new (std::nothrow) CBvErrorRecord());
    // A failed allocation leaves the engine usable without an error record, and GetErrorRecord
    // then returns null.
    if (!m_errorRecord) SetStatus(ERR_NO_MEMORY);
}

CBvUpdater::~CBvUpdater() {
    // These explicit resets fix the order. The player device goes before the recovery device, the
    // reverse of what destroying the members in declaration order would do.
    m_errorRecord.reset();
    m_device.reset();
    m_recoveryDevice.reset();
}

int32_t CBvUpdater::OpenPlayer() {
    if (!m_device) {
        m_device.reset(new (std::nothrow) CBvUsbMscDev(this, "CBvUsbMscDev"));
        if (!m_device) return ERR_NO_MEMORY;
    }
    return m_device->Open();
}

void CBvUpdater::ReleasePlayer() {
    // Only the drives are detached; the device object stays for later queries and a later
    // OpenPlayer.
    if (m_device) m_device->DetachDrives();
}

int32_t CBvUpdater::GetVersionLists(CBvVersionInfoPtrArray*& current, CBvVersionInfoPtrArray*& upgrade) const {
    if (!m_device) return ERR_NO_DEVICE;
    m_device->GetCurrentVersions(current);
    m_device->GetUpgradeVersions(upgrade);
    return ERR_OK;
}

int32_t CBvUpdater::GetProductVersions(CBvVersionInfo*& current, CBvVersionInfo*& upgrade) const {
    if (!m_device) return ERR_NO_DEVICE;
    m_device->GetCurrentProductVersion(current);
    m_device->GetUpgradeProductVersion(upgrade);
    return m_device->GetStatus();
}

int32_t CBvUpdater::GetChipRevision(uint16_t& revision) const {
    revision = m_device ? m_device->GetChipRevision() : 0;
    return m_device ? ERR_OK : ERR_NO_DEVICE;
}

wchar_t CBvUpdater::GetDriveLetter() const { return m_device ? m_device->GetDriveLetter() : 0; }

int32_t CBvUpdater::CanUpdateWithoutFormat(int32_t& answer) {
    answer = 0;
    // Not being able to tell is not a failure: the answer stays no, and the update then formats.
    if (!m_device || m_device->ReadMediaTable() != ERR_OK) return ERR_OK;
    BvLogicalMediaTable wanted;
    if (m_device->BuildWantedLayout(wanted) != ERR_OK) return ERR_OK;
    // LayoutFits judges the wanted layout against the table that was just read.
    answer = m_device->LayoutFits(wanted) ? 1 : 0;
    return ERR_OK;
}

void CBvUpdater::ProgressTotalTasks(int count) const {
    if (m_progress) m_progress->SetTotalTasks(count);
}

void CBvUpdater::ProgressTask(int code, int total) const {
    if (m_progress) m_progress->BeginTask(code, total);
}

void CBvUpdater::ProgressIndexedTask(int kind, int total, int index) const {
    if (m_progress) m_progress->BeginIndexedTask(kind, total, index);
}

void CBvUpdater::ProgressStep(int advance) const {
    if (m_progress) m_progress->Step(advance);
}

void CBvUpdater::LogLine(const std::wstring& text) const {
    if (m_log) m_log->WriteLine(text);
}
