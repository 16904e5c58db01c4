/*
 * Presents the FAT volume on a player's data drive as a sector volume. Open gets the drive's size
 * and sector size from the host, reads sector 0 and lets FindVolume place the volume. Read and
 * Write go through Move, which shifts each request by the volume's start and splits it into
 * commands. Open must come first, because until then sectors_ is 0 and every transfer of a sector
 * is refused.
 */
#include "tools/bvplayer/data_volume.h"

#include <algorithm>
#include <vector>

#include "sim/fat/partition.h"

namespace bvplayer {

bool DataVolume::Open(std::string* error) {
    uint64_t diskSectors = 0;
    if (!host_.DataCapacity(&diskSectors, &sectorSize_, error)) return false;
    if (sectorSize_ < 512) {
        *error = "the data drive's sectors of " + std::to_string(sectorSize_) + " bytes hold no FAT volume";
        return false;
    }
    std::vector<uint8_t> first(sectorSize_);
    if (!host_.ReadData(0, 1, sectorSize_, first.data(), error)) return false;
    const sim::VolumeExtent extent = sim::FindVolume(first.data(), diskSectors);
    start_ = extent.start;
    sectors_ = extent.sectors;
    return true;
}

bool DataVolume::Read(uint64_t first, uint32_t count, uint8_t* out) { return Move(first, count, out, nullptr); }

bool DataVolume::Write(uint64_t first, uint32_t count, const uint8_t* in) { return Move(first, count, nullptr, in); }

// Here in is the buffer a read fills and out the bytes a write sends, the reverse of Read's and
// Write's parameter names; the null one picks the direction.
bool DataVolume::Move(uint64_t first, uint32_t count, uint8_t* in, const uint8_t* out) {
    if (first + count > sectors_) {
        error_ = "sector " + std::to_string(first + count - 1) + " lies outside the volume";
        return false;
    }
    // 64 KiB per command, as a USB disk takes them.
    const uint32_t perCommand = std::max<uint32_t>(1, 65536 / sectorSize_);
    for (uint32_t done = 0; done < count;) {
        // Example: with 512-byte sectors perCommand is 128, so 300 sectors go as 128, 128 and 44.
        const uint16_t n = static_cast<uint16_t>(std::min(perCommand, count - done));
        const uint64_t lba = start_ + first + done;
        // READ(10) addresses are 32 bits wide, so the last sector of the command must fit in them.
        if (lba + n > 0xFFFFFFFFull) {
            error_ = "sector beyond READ(10)'s reach";
            return false;
        }
        const size_t offset = size_t(done) * sectorSize_;
        const bool moved = in != nullptr ? host_.ReadData(uint32_t(lba), n, sectorSize_, in + offset, &error_)
                                         : host_.WriteData(uint32_t(lba), n, sectorSize_, out + offset, &error_);
        if (!moved) return false;
        done += n;
    }
    return true;
}

}  // namespace bvplayer
