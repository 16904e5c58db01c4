#pragma once
// How a system drive is written and read back: the whole drive in whole sectors, cut into
// chunks of at most 64 KiB (at least one sector each), so that no vendor command moves more.
#include <cstdint>

struct BvChunkPlan {
    static constexpr uint32_t kMaxChunkBytes = 65536;

    uint32_t sectorSize = 0;
    uint32_t sectors = 0;          // the drive's size in sectors, rounded up
    uint32_t sectorsPerChunk = 0;
    uint32_t fullChunks = 0;
    uint32_t restSectors = 0;      // sectors of a last, shorter chunk; 0 when there is none

    uint32_t ChunkCount() const { return fullChunks + (restSectors != 0 ? 1 : 0); }
    uint32_t SectorsOfChunk(uint32_t chunk) const { return chunk < fullChunks ? sectorsPerChunk : restSectors; }
    uint64_t FirstSectorOfChunk(uint32_t chunk) const { return uint64_t{chunk} * sectorsPerChunk; }
    uint64_t ByteOffsetOfChunk(uint32_t chunk) const { return FirstSectorOfChunk(chunk) * sectorSize; }
};

// Plans the chunks of a drive of `driveBytes`. ERR_DATA_TOO_LARGE when the drive has more
// sectors than a 32-bit count holds (it could only be written in part); ERR_READ when the
// player gave a sector size of 0, which no drive can have.
int32_t BvPlanChunks(uint64_t driveBytes, uint32_t sectorSize, BvChunkPlan& plan);
