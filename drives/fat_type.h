#pragma once
// The three FAT types and everything that sets one apart from the others, in one table: the
// cluster counts it may have, the width of its entries, its fixed areas, its cluster-size table
// and the marks it leaves on the disk.
#include <cstddef>
#include <cstdint>

enum BvFatType : uint16_t { BV_FAT12 = 0, BV_FAT16 = 1, BV_FAT32 = 2 };

// A row of a cluster-size table: disks of up to `upToSectors` sectors get `sectorsPerCluster`;
// 0 stands for sizes the table does not cover.
struct BvClusterSizeRow {
    uint32_t upToSectors;
    uint32_t sectorsPerCluster;
};

struct BvFatTypeFacts {
    const char* name;            // "FAT12": the boot sector's type text, without its padding
    uint8_t partitionType;       // the master boot record's partition type
    uint32_t entryBits;          // bits of one FAT entry
    uint64_t minClusters;        // the cluster counts every FAT reader takes for this type
    uint64_t maxClusters;
    uint32_t reservedSectors;    // boot sector and, for FAT32, FSInfo and the backup copies
    uint32_t rootEntries;        // the fixed root directory; 0: FAT32 keeps it in a cluster
    const uint8_t* reservedEntries;  // the FAT's first bytes: media byte and end-of-chain marks
    size_t reservedEntriesSize;
    const BvClusterSizeRow* clusterSizes;  // by the disk's sector count, ascending
    size_t clusterSizeRows;
};

const BvFatTypeFacts& BvFatTypeFactsOf(BvFatType type);
