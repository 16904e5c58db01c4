/*
 * Keeps a logical drive's wanted and actual media entries and sends the player commands for the
 * actual entry's drive number. Commands fail with ERR_NO_TRANSPORT when there is no transport.
 * Progress and failure reports do nothing when there is no engine. A null entry passed to a setter
 * leaves the stored entry as it was.
 */
#include "drives/logical_drive.h"

#include "app/error_record.h"
#include "commands/drive_info_commands.h"
#include "commands/media_commands.h"
#include "device/issue_command.h"
#include "engine/updater.h"

namespace {

constexpr uint32_t kSectorSizeAnswerLength = 4;

}  // namespace

// Both entries start as a no-drive entry that keeps the given drive type; AttachTo falls back to
// the same entry when it is given no entry.
CBvLogicalDrive::CBvLogicalDrive(uint8_t driveType, std::string objectName) : CBvBase(std::move(objectName)) {
    m_noDrive.driveNumber = kBvNoDrive;
    m_noDrive.driveType = driveType;
    m_actualEntry = m_wantedEntry = m_noDrive;
}

int32_t CBvLogicalDrive::GetWantedEntry(BvLogicalMediaEntry* entry) const {
    if (entry) *entry = m_wantedEntry;
    return ERR_OK;
}

int32_t CBvLogicalDrive::SetComponentIndex(uint8_t componentIndex) {
    m_componentIndex = componentIndex;
    return ERR_OK;
}

int32_t CBvLogicalDrive::Fits(int32_t& answer) const {
    answer = FitsEntry(m_wantedEntry) ? 1 : 0;
    return ERR_OK;
}

int32_t CBvLogicalDrive::GetSectorSize(uint32_t& sectorSize) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvGetLogicalDriveInfo command(m_actualEntry.driveNumber, kBvDriveInfoSectorSize, kSectorSizeAnswerLength);
    uint32_t answer = 0;
    // On failure neither m_sectorSize nor the caller's sectorSize is changed.
    const int32_t status = BvIssueCommand(*m_transport, command, BvNoStep, [&] { return command.GetValue(answer); });
    if (status != ERR_OK) return status;
    m_sectorSize = sectorSize = answer;
    return ERR_OK;
}

int32_t CBvLogicalDrive::Erase() {
    if (!m_transport) return ERR_NO_TRANSPORT;
    // The erase goes to the actual entry's drive number, never the wanted one.
    CBvEraseLogicalDrive command(m_actualEntry.driveNumber);
    return BvIssueCommand(*m_transport, command);
}

void CBvLogicalDrive::SetWantedEntry(const BvLogicalMediaEntry* entry) {
    if (entry) m_wantedEntry = *entry;
}

void CBvLogicalDrive::SetActualEntry(const BvLogicalMediaEntry* entry) {
    if (entry) m_actualEntry = *entry;
}

void CBvLogicalDrive::AttachTo(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry) {
    m_transport = transport;
    m_engine = engine;
    m_actualEntry = entry ? *entry : m_noDrive;
}

int32_t CBvLogicalDrive::ReportFailure(int32_t status) {
    // The error record is handed this object while its status holds the failure. The status is
    // then cleared and the failure is returned to the caller.
    SetStatus(status);
    if (m_engine && m_engine->GetErrorRecord()) m_engine->GetErrorRecord()->RecordComponentFailure(*this, m_componentIndex);
    SetStatus(ERR_OK);
    return status;
}

void CBvLogicalDrive::BeginIndexedTask(int kind, int total) const {
    // The progress index is the component index set by SetComponentIndex.
    if (m_engine) m_engine->ProgressIndexedTask(kind, total, m_componentIndex);
}

void CBvLogicalDrive::Step() const {
    if (m_engine) m_engine->ProgressStep(1);
}
