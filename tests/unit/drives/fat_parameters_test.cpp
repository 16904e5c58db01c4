#include "drives/fat_parameters.h"

#include <gtest/gtest.h>

#include "app/status.h"

namespace {

// The cluster counts at the edge between FAT12 and FAT16, on volumes of 512-byte sectors:
// 4085 and 4086 clusters are read as FAT12 by Windows and as FAT16 by everyone else, so
// neither type may have them. (FAT16 of 1-sector clusters spends 65 sectors here on the boot
// sector, the root directory and two FATs of 16 sectors.)
TEST(FatParameters, ClusterCountLimitsBetweenFat12AndFat16) {
    const struct {
        BvFatType wanted;
        uint64_t volumeSectors;
        BvFatType type;
        uint32_t sectorsPerCluster;
        uint64_t clusters;
    } cases[] = {
        {BV_FAT16, 4150, BV_FAT12, 8, 513},    // FAT16 would have 4085 clusters
        {BV_FAT16, 4151, BV_FAT12, 8, 514},    // 4086
        {BV_FAT16, 4152, BV_FAT16, 1, 4087},   // the smallest FAT16
        {BV_FAT12, 32744, BV_FAT12, 8, 4084},  // the largest FAT12
        {BV_FAT12, 32745, BV_FAT12, 16, 2043}, // 4085 clusters of 8 sectors: twice the size
    };
    for (const auto& c : cases) {
        BvFatParameters p;
        ASSERT_EQ(BvChooseFatParameters(c.wanted, 4175, c.volumeSectors, 512, p), ERR_OK)
            << c.volumeSectors;
        EXPECT_EQ(p.type, c.type) << c.volumeSectors;
        EXPECT_EQ(p.sectorsPerCluster, c.sectorsPerCluster) << c.volumeSectors;
        EXPECT_EQ(p.clusterCount, c.clusters) << c.volumeSectors;
    }
}

}  // namespace
