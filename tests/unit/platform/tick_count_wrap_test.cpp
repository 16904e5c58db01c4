// The 64-bit tick count that the Win32 side builds on Windows XP from the 32-bit one: the
// arithmetic is portable, so it is checked here at both widths.
#include "platform/win32/tick_count_wrap.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::win32::ExtendTickCount;

TEST(TickCountWrap, CountsEachWrapOfTheThirtyTwoBitCount) {
    const struct {
        std::uint64_t last;
        std::uint32_t now;
        std::uint64_t expected;
    } cases[] = {
        {0, 0, 0},                                        // the first reading at boot
        {0, 1000, 1000},                                  // the first reading later on
        {1000, 1000, 1000},                               // no time passed
        {1000, 5000, 5000},
        {0xFFFFFF00ull, 0x10, 0x100000010ull},            // the count wrapped
        {0xFFFFFFFFull, 0, 0x100000000ull},               // ... exactly at its end
        {0x100000010ull, 0x20, 0x100000020ull},           // after a wrap, no further one
        {0x3FFFFFFF0ull, 0x5, 0x400000005ull},            // the fourth wrap
        {0x2ABCD0000ull, 0xABCD0000u, 0x2ABCD0000ull},    // high half kept when nothing wrapped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtendTickCount(c.last, c.now), c.expected) << std::hex << c.last << " then " << c.now;
    }
}

TEST(TickCountWrap, ReadingsEveryFewDaysClimbForAYear) {
    std::uint64_t tick = 0;
    std::uint64_t truth = 0;
    for (int step = 0; step < 365 / 3; ++step) {
        truth += 3ull * 24 * 3600 * 1000;
        const std::uint64_t next = ExtendTickCount(tick, static_cast<std::uint32_t>(truth));
        ASSERT_EQ(next, truth) << "step " << step;
        tick = next;
    }
}

}  // namespace
