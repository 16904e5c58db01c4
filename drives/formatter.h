#pragma once
// CBvFormatter: turns the player's erased data drive into a disk Windows mounts. CBvDisk lays
// it out from the drive's capacity; the formatter prepares the disk as the running Windows
// kind needs it, then writes the layout sector run by sector run, reading every run back.
#include <cstdint>
#include <string>

#include "app/base.h"

class CBvDataDrive;
class CBvDisk;
class CBvScsiDevice;
class CBvUpdater;

class CBvFormatter : public CBvBase {
public:
    // The progress tasks a format reports with FAT12 or FAT16 on the Windows 95 family and on
    // 2000/XP: master boot record, hidden track, sectors beyond the geometry, the boot sector's
    // two, both FATs and the root directory.
    static constexpr int32_t kTaskCount = 8;

    CBvFormatter(CBvUpdater* engine, CBvDataDrive* dataDrive, CBvScsiDevice* transport,
                 std::string objectName = "CBvFormatter");

    int32_t GetTaskCount() const { return kTaskCount; }

    // Formats the data drive with the label's bytes (at most 11 are used). `tableInvalid`: the
    // player's table could not be read before the run, so the Windows 95 family locks and
    // releases the physical volume, and a refusal there does not end the format. A failure
    // leaves the disk partly written; the caller unlocks and closes the volume afterwards.
    int32_t Format(int32_t tableInvalid, const uint8_t* label, uint32_t labelLength);

private:
    // Windows 2000/XP: hand the volume back and take the whole physical disk, with its
    // partition table rewritten to the new partition. Windows 95 family: the format lock.
    int32_t PrepareDisk(int32_t osClass, int32_t tableInvalid, const CBvDisk& disk);
    // The FAT16 option, or the rule by the disk's size, asked for a type that could not be
    // written: the log says which type was written and why.
    void NoteFatType(const CBvDisk& disk) const;
    void Step() const;

    CBvUpdater* m_engine;
    CBvDataDrive* m_dataDrive;
    CBvScsiDevice* m_transport;
    uint32_t m_sectorSize = 0;
};
