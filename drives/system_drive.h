#pragma once
// CBvSystemDrive: a logical drive that holds one firmware component. It loads the component's
// file when it is attached to the opened player, reads and writes the versions the player
// keeps for the drive, and writes the image to the drive and reads it back.
#include <cstdint>
#include <memory>
#include <string>

#include "drives/logical_drive.h"
#include "firmware/fw_component.h"
#include "firmware/version.h"

class CBvByteArray;
struct BvChunkPlan;

class CBvSystemDrive : public CBvLogicalDrive {
public:
    explicit CBvSystemDrive(std::string objectName = "CBvSystemDrive");
    ~CBvSystemDrive() override;

    void ReleaseComponent() override;
    // Also loads the component file (now, so each open sees the files as they are); a file that
    // fails to load is reported with its status and leaves the drive without an image. The
    // wanted size is then the image's size plus the configured size extra.
    int32_t Attach(CBvScsiDevice* transport, CBvUpdater* engine, const BvLogicalMediaEntry* entry) override;

    // The versions the player keeps for the drive (drive information types 7 and 8).
    int32_t GetCurrentComponentVersion(CBvVersionInfo& version);
    int32_t GetCurrentProductVersion(CBvVersionInfo& version);
    // The component file's versions; without a file the version is left alone.
    int32_t GetUpgradeComponentVersion(CBvVersionInfo& version) const;
    int32_t GetUpgradeProductVersion(CBvVersionInfo& version) const;
    int32_t SetComponentVersionInfo(CBvVersionInfo version);
    int32_t SetProductVersionInfo(CBvVersionInfo version);

    // Vendor sector read and write in the drive's sector size as last asked (GetSectorSize).
    int32_t ReadSectors(uint64_t firstSector, uint32_t count, CBvByteArray& data);
    int32_t WriteSectors(uint64_t firstSector, uint32_t count, const CBvByteArray& data);

    // Writes the file's product and component versions, then the whole drive (the wanted
    // entry's size): the image, 0xFF after it, in chunks of at most 64 KiB, one progress step
    // each (task 17 + component index). `chunks` tells how many. A drive whose sector count
    // does not fit 32 bits is refused before anything is written.
    int32_t WriteImage(uint32_t& chunks);
    // Reads the drive back chunk by chunk, as WriteImage wrote it, and compares: ERR_VERIFY on
    // the first difference. One progress step per chunk, in the caller's task.
    int32_t VerifyImage();

    // Null while no file is loaded.
    const CBvFwComponent* GetComponent() const { return m_component.get(); }

private:
    // 0 when an image is loaded to write; otherwise why not.
    int32_t ImageStatus();
    int32_t GetCurrentVersion(uint32_t infoType, CBvVersionInfo& version);
    int32_t SetVersionInfo(uint32_t infoType, const CBvVersionInfo& version);
    int32_t PlanChunks(BvChunkPlan& plan);
    // Calls `transfer` for every chunk of the plan in order, with a block of the chunk's size
    // holding what the image puts there (0xFF beyond it), and steps the progress after each.
    template <typename Transfer>
    int32_t ForEachChunk(const BvChunkPlan& plan, Transfer&& transfer);

    std::unique_ptr<CBvFwComponent> m_component;
};
