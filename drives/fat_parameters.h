#pragma once
// The FAT type and cluster size of the data drive's volume, and the sizes that follow from
// them (reserved area, root directory, FAT, cluster count).
#include <cstdint>
#include <string>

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

// Why a volume did not get the FAT type that its size or the FAT16 option asked for.
enum class BvFatTypeChange : uint8_t {
    None,             // it got that type
    TooFewClusters,   // fewer than the type's smallest cluster count even with 1-sector clusters
    TooManyClusters,  // more than the type's largest cluster count even with 32 KiB clusters
};

struct BvFatChoice {
    BvFatType wanted = BV_FAT12;  // by the disk's size, or FAT16 by the option
    BvFatType chosen = BV_FAT12;
    BvFatTypeChange change = BvFatTypeChange::None;
};

// The change in words, for the log and the tools, e.g. "FAT16 not taken: fewer than 4087
// clusters even of 1 sector"; empty when the wanted type was taken.
std::string BvDescribeFatChoice(const BvFatChoice& choice);

// The table's cluster size for the wanted type where it makes a valid volume; otherwise the
// nearest cluster size that does, and failing that the FAT type the cluster count calls for
// with that type's own cluster size (again the nearest valid one). ERR_FAT_TYPE when nothing
// is valid. `choice` tells which type was taken and, if not the wanted one, why.
int32_t BvChooseFatParameters(BvFatType wanted, uint64_t totalSectors, uint64_t volumeSectors,
                              uint32_t sectorSize, BvFatParameters& parameters,
                              BvFatChoice& choice);
