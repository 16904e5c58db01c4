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
        BvFatChoice choice;
        ASSERT_EQ(BvChooseFatParameters(c.wanted, 4175, c.volumeSectors, 512, p, choice), ERR_OK)
            << c.volumeSectors;
        EXPECT_EQ(p.type, c.type) << c.volumeSectors;
        EXPECT_EQ(p.sectorsPerCluster, c.sectorsPerCluster) << c.volumeSectors;
        EXPECT_EQ(p.clusterCount, c.clusters) << c.volumeSectors;
        EXPECT_EQ(choice.chosen, c.type) << c.volumeSectors;
    }
}

// What the log says when the wanted type was not taken: which one, and why.
TEST(FatParameters, ChoiceTellsWhyTheWantedTypeWasNotTaken) {
    const struct {
        BvFatType wanted;
        uint64_t totalSectors;
        uint64_t volumeSectors;
        uint32_t sectorSize;
        BvFatType chosen;
        BvFatTypeChange change;
        const char* text;
    } cases[] = {
        {BV_FAT16, 4175, 4150, 512, BV_FAT12, BvFatTypeChange::TooFewClusters,
         "FAT16 not taken: fewer than 4087 clusters even of 1 sector"},
        {BV_FAT16, 2929569, 2929500, 4096, BV_FAT32, BvFatTypeChange::TooManyClusters,
         "FAT16 not taken: more than 65524 clusters even of 32 KiB"},
        {BV_FAT32, 65537, 65504, 512, BV_FAT16, BvFatTypeChange::TooFewClusters,
         "FAT32 not taken: fewer than 65525 clusters even of 1 sector"},
        {BV_FAT12, 300100, 300000, 512, BV_FAT16, BvFatTypeChange::TooManyClusters,
         "FAT12 not taken: more than 4084 clusters even of 32 KiB"},
        {BV_FAT16, 131072, 131040, 512, BV_FAT16, BvFatTypeChange::None, ""},
        {BV_FAT16, 8193, 8160, 512, BV_FAT16, BvFatTypeChange::None, ""},  // table 0: 1 sector
    };
    for (const auto& c : cases) {
        BvFatParameters p;
        BvFatChoice choice;
        ASSERT_EQ(BvChooseFatParameters(c.wanted, c.totalSectors, c.volumeSectors, c.sectorSize,
                                        p, choice),
                  ERR_OK)
            << c.text;
        EXPECT_EQ(choice.wanted, c.wanted) << c.text;
        EXPECT_EQ(choice.chosen, c.chosen) << c.text;
        EXPECT_EQ(p.type, c.chosen) << c.text;
        EXPECT_EQ(choice.change, c.change) << c.text;
        EXPECT_EQ(BvDescribeFatChoice(choice), c.text);
    }
}

TEST(FatParameters, NoTypeFitsATinyVolume) {
    BvFatParameters p;
    BvFatChoice choice;
    EXPECT_EQ(BvChooseFatParameters(BV_FAT16, 64, 32, 512, p, choice), ERR_FAT_TYPE);
}

}  // namespace
