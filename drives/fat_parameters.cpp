#include "drives/fat_parameters.h"

#include <cstddef>

#include "app/status.h"

namespace {

// Larger clusters are refused by many FAT readers (MS-DOS and Windows 95/98/Me among them).
constexpr uint32_t kMaxClusterBytes = 32768;
constexpr uint32_t kDirEntryBytes = 32;

// Index of the first row whose limit is not below the sector count; a count beyond every
// limit (a disk past 2 TiB of 512-byte sectors) belongs to the last row.
size_t RowIndex(const BvFatTypeFacts& facts, uint64_t totalSectors) {
    for (size_t i = 0; i < facts.clusterSizeRows; ++i) {
        if (facts.clusterSizes[i].upToSectors >= totalSectors) return i;
    }
    return facts.clusterSizeRows - 1;
}

uint32_t TableClusterSize(BvFatType type, uint64_t totalSectors) {
    const BvFatTypeFacts& facts = BvFatTypeFactsOf(type);
    return facts.clusterSizes[RowIndex(facts, totalSectors)].sectorsPerCluster;
}

// The size of the nearest row that has one. The 0 rows stand for the sizes below and above
// what a table covers, so that is the covered end next to them.
uint32_t NearestTableSize(BvFatType type, uint64_t totalSectors) {
    const BvFatTypeFacts& facts = BvFatTypeFactsOf(type);
    size_t row = RowIndex(facts, totalSectors);
    while (row > 0 && facts.clusterSizes[row].sectorsPerCluster == 0) --row;
    while (facts.clusterSizes[row].sectorsPerCluster == 0) ++row;
    return facts.clusterSizes[row].sectorsPerCluster;
}

// Where the search for a cluster size starts: the table's nearest size, but no larger than a
// usable cluster. Above 512-byte sectors the FAT16 table asks for clusters beyond 32 KiB; the
// cluster count at such a size would point the fallback to a type that cannot take the volume.
uint32_t StartClusterSize(BvFatType type, uint64_t totalSectors, uint32_t sectorSize) {
    const uint32_t tableSize = NearestTableSize(type, totalSectors);
    const uint32_t largest = kMaxClusterBytes / sectorSize;
    return tableSize < largest ? tableSize : largest;
}

// The largest type whose smallest cluster count `clusters` reaches: a count too small for
// FAT16, 4085 and 4086 among them, calls for FAT12.
BvFatType TypeForClusterCount(uint64_t clusters) {
    if (clusters >= BvFatTypeFactsOf(BV_FAT32).minClusters) return BV_FAT32;
    if (clusters >= BvFatTypeFactsOf(BV_FAT16).minClusters) return BV_FAT16;
    return BV_FAT12;
}

// Sizes of a volume with the given type and cluster size (1 or more sectors); a volume too
// small for its reserved area, root directory and FATs gets 0 clusters. The FAT always has
// room for an entry per cluster and the two reserved entries.
BvFatParameters ComputeFatParameters(BvFatType type, uint32_t sectorsPerCluster,
                                     uint64_t volumeSectors, uint32_t sectorSize) {
    const BvFatTypeFacts& facts = BvFatTypeFactsOf(type);
    BvFatParameters p;
    p.type = type;
    p.sectorsPerCluster = sectorsPerCluster;
    p.reservedSectors = facts.reservedSectors;
    p.rootEntries = facts.rootEntries;
    p.rootEntrySectors = (p.rootEntries * kDirEntryBytes + sectorSize - 1) / sectorSize;

    const uint64_t overhead = uint64_t{p.reservedSectors} + p.rootEntrySectors;
    if (volumeSectors <= overhead || sectorsPerCluster == 0) return p;
    // The FAT size formula Microsoft publishes for FAT volumes.
    const uint64_t t1 = volumeSectors - overhead;
    uint64_t t2 = 256ull * sectorsPerCluster + kBvFatCount;
    if (type == BV_FAT32) t2 /= 2;
    uint64_t fatSectors = (t1 + t2 - 1) / t2;
    // That formula leaves out the two reserved entries and can come out a sector short of the
    // clusters it leaves: readers refuse such a FAT.
    const uint64_t entriesPerSector = uint64_t{sectorSize} * 8 / facts.entryBits;
    while (t1 > kBvFatCount * fatSectors &&
           (t1 - kBvFatCount * fatSectors) / sectorsPerCluster + 2 > fatSectors * entriesPerSector)
        ++fatSectors;
    p.sectorsPerFat = fatSectors > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(fatSectors);
    if (t1 > kBvFatCount * fatSectors)
        p.clusterCount = (t1 - kBvFatCount * fatSectors) / sectorsPerCluster;
    return p;
}

// Whether FAT readers accept such a volume: clusters of at most 32 KiB and a cluster count in
// the type's range. A FAT12/16 FAT sized for such a count always fits its 16-bit field.
bool IsValidFatVolume(const BvFatParameters& p, uint32_t sectorSize) {
    if (p.sectorsPerCluster == 0 || uint64_t{p.sectorsPerCluster} * sectorSize > kMaxClusterBytes)
        return false;
    const BvFatTypeFacts& facts = BvFatTypeFactsOf(p.type);
    return p.clusterCount >= facts.minClusters && p.clusterCount <= facts.maxClusters;
}

bool IsValidAt(BvFatType type, uint32_t sectorsPerCluster, uint64_t volumeSectors,
               uint32_t sectorSize, BvFatParameters& parameters) {
    BvFatParameters candidate =
        ComputeFatParameters(type, sectorsPerCluster, volumeSectors, sectorSize);
    if (!IsValidFatVolume(candidate, sectorSize)) return false;
    parameters = candidate;
    return true;
}

// The valid power-of-two cluster size closest to `start` (itself included); the smaller one
// on a tie.
bool NearestValidClusterSize(BvFatType type, uint32_t start, uint64_t volumeSectors,
                             uint32_t sectorSize, BvFatParameters& parameters) {
    const uint32_t maxSize = kMaxClusterBytes / sectorSize;
    for (uint32_t smaller = start, larger = start; smaller >= 1 || larger <= maxSize;
         smaller /= 2, larger *= 2) {
        if (smaller >= 1 && IsValidAt(type, smaller, volumeSectors, sectorSize, parameters))
            return true;
        if (larger != smaller && larger <= maxSize && IsValidAt(type, larger, volumeSectors, sectorSize, parameters))
            return true;
    }
    return false;
}

}  // namespace

BvFatType BvFatTypeForDisk(uint64_t totalSectors, uint32_t sectorSize, bool fat16Requested) {
    if (fat16Requested) return BV_FAT16;
    // 64 bits: a disk of 4 GiB and more must not wrap round to a small size, nor one whose
    // size in bytes does not even fit 64 bits.
    if (sectorSize && totalSectors > UINT64_MAX / sectorSize) return BV_FAT32;
    const uint64_t bytes = totalSectors * sectorSize;
    if (bytes <= 4194304) return BV_FAT12;
    if (bytes <= 33554432) return BV_FAT16;
    return BV_FAT32;
}

std::string BvDescribeFatChoice(const BvFatChoice& choice) {
    const BvFatTypeFacts& wanted = BvFatTypeFactsOf(choice.wanted);
    const std::string notTaken = std::string(wanted.name) + " not taken: ";
    switch (choice.change) {
    case BvFatTypeChange::TooFewClusters:
        return notTaken + "fewer than " + std::to_string(wanted.minClusters) +
               " clusters even of 1 sector";
    case BvFatTypeChange::TooManyClusters:
        return notTaken + "more than " + std::to_string(wanted.maxClusters) +
               " clusters even of " + std::to_string(kMaxClusterBytes / 1024) + " KiB";
    case BvFatTypeChange::None:
        break;
    }
    return std::string();
}

int32_t BvChooseFatParameters(BvFatType wanted, uint64_t totalSectors, uint64_t volumeSectors,
                              uint32_t sectorSize, BvFatParameters& parameters,
                              BvFatChoice& choice) {
    choice = BvFatChoice{wanted, wanted, BvFatTypeChange::None};
    if (IsValidAt(wanted, TableClusterSize(wanted, totalSectors), volumeSectors, sectorSize,
                  parameters))
        return ERR_OK;
    bool tried[3] = {false, false, false};
    for (BvFatType type = wanted; !tried[type];) {
        tried[type] = true;
        const uint32_t start = StartClusterSize(type, totalSectors, sectorSize);
        if (NearestValidClusterSize(type, start, volumeSectors, sectorSize, parameters)) {
            choice.chosen = type;
            return ERR_OK;
        }
        // No cluster size suits the type, so the count is out of its range at every size:
        // the count at the start size tells on which side.
        const BvFatType next = TypeForClusterCount(
            ComputeFatParameters(type, start, volumeSectors, sectorSize).clusterCount);
        if (type == wanted && next != wanted)
            choice.change = next < wanted ? BvFatTypeChange::TooFewClusters
                                          : BvFatTypeChange::TooManyClusters;
        type = next;
    }
    return ERR_FAT_TYPE;
}
