#pragma once
// The FAT type and cluster size of the data drive's volume, and the sizes that follow from
// them (reserved area, root directory, FAT, cluster count).
#include <cstdint>

#include "drives/fat_type.h"

struct BvFatParameters {
    BvFatType type = BV_FAT12;
    uint32_t sectorsPerCluster = 0;
    uint32_t reservedSectors = 0;
    uint32_t rootEntries = 0;
    uint32_t rootEntrySectors = 0;  // sectors of the fixed FAT12/16 root directory; 0 for FAT32
    uint32_t sectorsPerFat = 0;
    uint64_t clusterCount = 0;
};

constexpr uint32_t kBvFatCount = 2;

// FAT12 up to 4 MiB, FAT16 up to 32 MiB, FAT32 beyond; FAT16 whatever the size when asked for.
BvFatType BvFatTypeForDisk(uint64_t totalSectors, uint32_t sectorSize, bool fat16Requested);

// The table's choice where it makes a valid volume; otherwise the nearest cluster size that
// does, and failing that the FAT type the cluster count calls for with that type's own
// cluster size (again the nearest valid one). ERR_FAT_TYPE when nothing is valid.
int32_t BvChooseFatParameters(BvFatType type, uint64_t totalSectors, uint64_t volumeSectors,
                              uint32_t sectorSize, BvFatParameters& parameters);
