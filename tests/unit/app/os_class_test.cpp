#include "app/os_class.h"

#include <gtest/gtest.h>

#include "sim/pc/sim_pc.h"

TEST(OsClass, ClassifiesEachWindowsVersion) {
    const struct {
        sim::OsPreset preset;
        int32_t osClass;
    } cases[] = {
        {sim::OsPreset::kWindows98, kBvOsWin95},     {sim::OsPreset::kWindowsMe, kBvOsWinMe},
        {sim::OsPreset::kWindows2000, kBvOsWin2000}, {sim::OsPreset::kWindowsXp, kBvOsWinXp},
        {sim::OsPreset::kWindowsVista, kBvOsUnsupported}, {sim::OsPreset::kWindows10, kBvOsUnsupported},
        {sim::OsPreset::kUnsupported, kBvOsUnsupported},  // 4.50, between 98 and Me
    };
    for (const auto& c : cases) {
        sim::ScopedPc scope(c.preset);
        EXPECT_EQ(GetOsClass(), c.osClass) << sim::PresetName(c.preset);
    }
}
