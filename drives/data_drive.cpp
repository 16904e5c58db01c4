/*
 * Hands the data drive's sector reads and writes, and its capacity query, to the transport it was
 * attached with. Each of them fails with ERR_NO_TRANSPORT while the drive is detached, so these
 * calls work only after an Attach that was given a transport.
 */
#include "drives/data_drive.h"

#include "commands/standard_commands.h"
#include "device/issue_command.h"
#include "device/scsi_device.h"

CBvDataDrive::CBvDataDrive(std::string objectName) : CBvLogicalDrive(kBvDataDrive, std::move(objectName)) {
    m_componentIndex = 0;
}

int32_t CBvDataDrive::Attach(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry) {
    AttachTo(transport, engine, entry);
    return ERR_OK;
}

int32_t CBvDataDrive::WriteSectors(const CBvByteArray& data, uint32_t count, uint32_t firstSector,
                                   uint32_t sectorSize) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    return m_transport->WriteSectors(data, count, firstSector, sectorSize);
}

int32_t CBvDataDrive::ReadSectors(CBvByteArray& data, uint32_t count, uint32_t firstSector, uint32_t sectorSize) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    return m_transport->ReadSectors(data, count, firstSector, sectorSize);
}

int32_t CBvDataDrive::GetCapacity(uint32_t (&values)[2]) {
    if (!m_transport) return ERR_NO_TRANSPORT;
    CBvReadCapacity command;
    // The command runs without a progress step, and the lambda takes the reply's two values into
    // the caller's array.
    return BvIssueCommand(*m_transport, command, BvNoStep, [&] { return command.GetCapacity(values); });
}
