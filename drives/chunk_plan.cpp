/*
 * Rounds the drive up to whole sectors and cuts it into chunks of as many sectors as fit 64 KiB.
 * For example, 200,000 bytes in 512-byte sectors make 391 sectors: 3 chunks of 128 and a last one
 * of 7.
 */
#include "drives/chunk_plan.h"

#include <algorithm>
#include <limits>

#include "app/status.h"

int32_t BvPlanChunks(uint64_t driveBytes, uint32_t sectorSize, BvChunkPlan& plan) {
    if (sectorSize == 0) return ERR_READ;
    const uint64_t sectors = driveBytes / sectorSize + (driveBytes % sectorSize != 0 ? 1 : 0);
    if (sectors > std::numeric_limits<uint32_t>::max()) return ERR_DATA_TOO_LARGE;
    plan.sectorSize = sectorSize;
    plan.sectors = static_cast<uint32_t>(sectors);
    plan.sectorsPerChunk = std::max<uint32_t>(1, BvChunkPlan::kMaxChunkBytes / sectorSize);
    plan.fullChunks = plan.sectors / plan.sectorsPerChunk;
    plan.restSectors = plan.sectors % plan.sectorsPerChunk;
    return ERR_OK;
}
