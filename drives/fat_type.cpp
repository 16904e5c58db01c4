#include "drives/fat_type.h"

#include <iterator>

namespace {

// Readers tell the FAT type by the cluster count alone, not by the boot sector's type text:
// below 4085 clusters FAT12, below 65525 FAT16, FAT32 from there on.
constexpr uint64_t kFat12MaxClusters = 4084;
// Windows' FAT driver draws its line two clusters higher and reads a volume of 4085 or 4086
// clusters as FAT12, which every other reader takes for FAT16: no type is safe with those
// counts, so FAT16 starts at 4087, as with mkfs.fat.
constexpr uint64_t kFat16MinClusters = 4087;
constexpr uint64_t kFat16MaxClusters = 65524;
constexpr uint64_t kFat32MinClusters = 65525;
// Clusters are numbered from 2 to count + 1 and must stay clear of the 28-bit values from
// 0x0FFFFFF7 on, which mark bad clusters and chain ends.
constexpr uint64_t kFat32MaxClusters = 0x0FFFFFF4;

constexpr uint8_t kFat12ReservedEntries[] = {0xF8, 0xFF, 0xFF};
constexpr uint8_t kFat16ReservedEntries[] = {0xF8, 0xFF, 0xFF, 0xFF};
// Entry 2 is the FAT32 root directory's one cluster: end of chain.
constexpr uint8_t kFat32ReservedEntries[] = {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F,
                                             0xFF, 0xFF, 0xFF, 0x0F};

constexpr BvClusterSizeRow kFat12ClusterSizes[] = {{0xFFFFFFFF, 8}};
constexpr BvClusterSizeRow kFat16ClusterSizes[] = {
    {8400, 0},      {65536, 1},     {131072, 2},    {262144, 4},     {524288, 8},
    {1048576, 16},  {2097152, 32},  {4194304, 64},  {0xFFFFFFFF, 0},
};
constexpr BvClusterSizeRow kFat32ClusterSizes[] = {
    {66600, 0},      {131072, 1},     {262144, 2},     {532480, 4},
    {16777216, 8},   {33554432, 16},  {67108864, 32},  {0xFFFFFFFF, 64},
};

// Indexed by BvFatType.
constexpr BvFatTypeFacts kFacts[] = {
    {"FAT12", 0x01, 12, 1, kFat12MaxClusters, 1, 512,
     kFat12ReservedEntries, std::size(kFat12ReservedEntries),
     kFat12ClusterSizes, std::size(kFat12ClusterSizes)},
    {"FAT16", 0x06, 16, kFat16MinClusters, kFat16MaxClusters, 1, 512,
     kFat16ReservedEntries, std::size(kFat16ReservedEntries),
     kFat16ClusterSizes, std::size(kFat16ClusterSizes)},
    {"FAT32", 0x0B, 32, kFat32MinClusters, kFat32MaxClusters, 32, 0,
     kFat32ReservedEntries, std::size(kFat32ReservedEntries),
     kFat32ClusterSizes, std::size(kFat32ClusterSizes)},
};

}  // namespace

const BvFatTypeFacts& BvFatTypeFactsOf(BvFatType type) { return kFacts[type]; }
