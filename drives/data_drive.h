#pragma once
// CBvDataDrive: the player's data drive, the volume Windows shows as a removable disk. Its
// sectors are reached through the transport's ordinary sector access to that volume; only its
// erase is a vendor command.
#include <cstdint>
#include <string>

#include "drives/logical_drive.h"

class CBvByteArray;

class CBvDataDrive : public CBvLogicalDrive {
public:
    explicit CBvDataDrive(std::string objectName = "CBvDataDrive");

    void ReleaseComponent() override {}
    int32_t Attach(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry) override;

    // The transport's sector access to the player's volume.
    int32_t WriteSectors(const CBvByteArray& data, uint32_t count, uint32_t firstSector, uint32_t sectorSize);
    int32_t ReadSectors(CBvByteArray& data, uint32_t count, uint32_t firstSector, uint32_t sectorSize);
    // READ CAPACITY of the volume: values[0] the last block address, values[1] the block length.
    int32_t GetCapacity(uint32_t (&values)[2]);
};
