// Kernel services of the simulated PC: versions, user, drives, clock, events, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/errors.h"
#include "platform/kernel.h"
#include "raw.h"
#include "sim/pc/sim_pc.h"

namespace {

using sim::OsPreset;

TEST(SimPcSystem, PresetsReportWindowsVersions) {
    // A platform id of 1 marks the Windows 9x family and 2 the NT family, as Windows reports them.
    struct Case {
        OsPreset preset;
        uint32_t major, minor, platformId;
    };
    const Case cases[] = {
        {OsPreset::kWindows98, 4, 10, 1},    {OsPreset::kWindowsMe, 4, 90, 1},
        {OsPreset::kWindows2000, 5, 0, 2},   {OsPreset::kWindowsXp, 5, 1, 2},
        {OsPreset::kWindowsVista, 6, 0, 2},  {OsPreset::kWindows7, 6, 1, 2},
        {OsPreset::kWindows10, 10, 0, 2},    {OsPreset::kUnsupported, 4, 50, 1},
        {OsPreset::kWindowsNt4, 4, 0, 2},
    };
    for (const Case& c : cases) {
        OsPreset named = OsPreset::kWindows98;
        // Each preset must survive the round trip from name back to value.
        ASSERT_TRUE(sim::PresetFromName(sim::PresetName(c.preset), &named));
        EXPECT_EQ(named, c.preset);
        // The scope lives inside the loop, so each case gets a fresh PC, which is gone again at
        // the end of its iteration.
        sim::ScopedPc scope(c.preset);
        platform::OsVersion version = platform::System().GetVersion();
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.platformId, c.platformId);
    }
    OsPreset unchanged = OsPreset::kWindowsMe;
    // An unknown name returns false and leaves the output value as it was.
    EXPECT_FALSE(sim::PresetFromName("95", &unchanged));
    EXPECT_EQ(unchanged, OsPreset::kWindowsMe);
}

TEST(SimPcSystem, ScopedPcRestoresThePreviousPlatform) {
    // While inner lives it is the current platform; on leaving its block, outer becomes current
    // again, so the minor version goes from 90 back to 0.
    sim::ScopedPc outer(OsPreset::kWindows2000);
    {
        sim::ScopedPc inner(OsPreset::kWindowsMe);
        EXPECT_EQ(platform::System().GetVersion().minor, 90u);
    }
    EXPECT_EQ(platform::System().GetVersion().minor, 0u);
    EXPECT_EQ(&platform::Current(), static_cast<platform::IPlatform*>(&outer.Pc()));
}

TEST(SimPcSystem, DriveMaskAndTypesFollowTheAttachedDisks) {
    sim::ScopedPc scope;
    EXPECT_EQ(platform::System().GetLogicalDrives(), 0xDu);  // A: C: D:
    sim::Player& player = scope.Pc().AddPlayer();
    EXPECT_EQ(scope.Pc().SlotOf(player).letter, 'E');
    EXPECT_EQ(platform::System().GetLogicalDrives(), 0x1Du);
    EXPECT_EQ(platform::System().GetDriveType(L"E:\\"), platform::kDriveRemovable);
    EXPECT_EQ(platform::System().GetDriveType(L"c:\\"), platform::kDriveFixed);
    EXPECT_EQ(platform::System().GetDriveType(L"D:\\"), platform::kDriveCdrom);
    EXPECT_EQ(platform::System().GetDriveType(L"F:\\"), platform::kDriveNoRootDir);
    // A path that goes beyond the root is not a root directory, even on an existing drive.
    EXPECT_EQ(platform::System().GetDriveType(L"E:\\x"), platform::kDriveNoRootDir);

    // A chip reset takes the player off the bus for a while: its letter goes and comes back.
    uint8_t reset[16] = {0xC1, 0x31};
    sim::ScsiRequest request;
    request.cdb = reset;
    // The whole 16-byte command block is passed, although only its first two bytes are set.
    request.cdbLength = 16;
    // The command answers Good, yet the letter is gone at once and comes back only after
    // resetDelayMs of virtual time.
    ASSERT_EQ(player.Execute(request).outcome, sim::ScsiOutcome::Good);
    EXPECT_EQ(platform::System().GetLogicalDrives(), 0xDu);
    platform::Clock().Sleep(player.Config().resetDelayMs);
    EXPECT_EQ(platform::System().GetLogicalDrives(), 0x1Du);
}

TEST(SimPcSystem, UserAndLanguageAreSetUp) {
    sim::ScopedPc scope;
    EXPECT_EQ(platform::System().GetUserDefaultLangId(), 0x0409);
    scope.Pc().SetUserLangId(0x0416);
    EXPECT_EQ(platform::System().GetUserDefaultLangId(), 0x0416);
}

TEST(SimPcClock, SleepsAndTimeOutsAdvanceVirtualTimeExactly) {
    sim::ScopedPc scope;
    platform::IClock& clock = platform::Clock();
    // The tick count is unsigned 32-bit, so the differences below stay correct even if the counter
    // wraps.
    const uint32_t start = clock.TickCount();
    const int64_t seconds = clock.Time();
    clock.Sleep(120000);  // costs no real time
    EXPECT_EQ(clock.TickCount() - start, 120000u);
    // Time() counts seconds, so 120,000 ms moves it by exactly 120.
    EXPECT_EQ(clock.Time() - seconds, 120);

    platform::Handle event = platform::Kernel().CreateEvent(true, false);
    ASSERT_NE(event, platform::kNullHandle);
    EXPECT_EQ(platform::Kernel().WaitForSingleObject(event, 1000, false), platform::kWaitTimeout);
    EXPECT_EQ(clock.TickCount() - start, 121000u);
    EXPECT_EQ(platform::Kernel().WaitForSingleObject(event, 0, false), platform::kWaitTimeout);
    EXPECT_EQ(clock.TickCount() - start, 121000u);
    EXPECT_TRUE(platform::Kernel().CloseHandle(event));
}

// The local time on the calendar: the virtual clock's seconds moved by the PC's time zone.
TEST(SimPcClock, LocalTimeIsOnTheCalendarOfThePcsTimeZone) {
    // Case 0 shows that the PC starts at 2026-01-01 00:00:00 UTC. 59 days are January's 31 plus
    // February's 28, which gives 1 March. 365+365+59 days reach 2028-01-01 and then 29 February,
    // because 2028 is a leap year. Six months, 181 days, end on 30 June, so day 194 is 14 July.
    const struct {
        // The 2100 rows use ull because 27,028 days times 86,400 is 2,335,219,200 seconds, more
        // than an int holds; 74*365+18 counts the 74 years from 2026 to 2099 and the 18 leap days
        // from 2028 to 2096.
        uint64_t afterStartSeconds;
        // An offset of -1 minute moves midnight back to 23:59 on 31 December 2025. In the Tokyo
        // row, the instant one second before 29 February 2028 UTC is 23:59:59 on the 28th, which
        // at +9 hours is 08:59:59 on the 29th.
        int utcOffsetMinutes;
        platform::CalendarTime expected;  // year, month, day, hour, minute, second
    } cases[] = {
        {0, 0, {2026, 1, 1, 0, 0, 0}},
        {0, -1, {2025, 12, 31, 23, 59, 0}},         // west of UTC: still the old year
        {59 * 86400 + 3599, 0, {2026, 3, 1, 0, 59, 59}},  // 2026 has no 29 February
        {(365 + 365 + 59) * 86400, 0, {2028, 2, 29, 0, 0, 0}},
        {(365 + 365 + 59) * 86400 - 1, 9 * 60, {2028, 2, 29, 8, 59, 59}},  // Tokyo
        {194 * 86400 + 16 * 3600 + 5 * 60 + 9, 0, {2026, 7, 14, 16, 5, 9}},
        {(74 * 365 + 18) * 86400ull, 0, {2100, 1, 1, 0, 0, 0}},  // 2100 is no leap year
        {(74 * 365 + 18 + 59) * 86400ull, 0, {2100, 3, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        sim::ScopedPc scope;
        scope.Pc().Time().SetUtcOffsetMinutes(c.utcOffsetMinutes);
        // AdvanceMs takes milliseconds, hence the factor of 1000.
        scope.Pc().Time().AdvanceMs(c.afterStartSeconds * 1000);
        platform::CalendarTime now;
        platform::Clock().GetLocalTime(now);
        const platform::CalendarTime& e = c.expected;
        EXPECT_EQ(std::vector<int>({now.year, now.month, now.day, now.hour, now.minute, now.second}),
                  std::vector<int>({e.year, e.month, e.day, e.hour, e.minute, e.second}))
            << c.afterStartSeconds << " s, UTC offset " << c.utcOffsetMinutes << " min";
    }
}

TEST(SimPcKernel, EventsResetManuallyOrOnWait) {
    sim::ScopedPc scope;
    platform::IKernel& kernel = platform::Kernel();
    // The manual event starts unsignalled; the automatic one starts signalled, and the first wait
    // consumes the signal.
    platform::Handle manual = kernel.CreateEvent(true, false);
    platform::Handle automatic = kernel.CreateEvent(false, true);
    EXPECT_EQ(kernel.WaitForSingleObject(automatic, 0, false), platform::kWaitObject0);
    EXPECT_EQ(kernel.WaitForSingleObject(automatic, 0, false), platform::kWaitTimeout);
    ASSERT_TRUE(kernel.SetEvent(manual));
    EXPECT_EQ(kernel.WaitForSingleObject(manual, 0, false), platform::kWaitObject0);
    // A manual event stays signalled across waits until ResetEvent.
    EXPECT_EQ(kernel.WaitForSingleObject(manual, 0, false), platform::kWaitObject0);
    ASSERT_TRUE(kernel.ResetEvent(manual));
    EXPECT_EQ(kernel.WaitForSingleObject(manual, 0, false), platform::kWaitTimeout);
    EXPECT_TRUE(kernel.CloseHandle(manual));
    EXPECT_TRUE(kernel.CloseHandle(automatic));
    // The handle is closed, so SetEvent fails with invalid-handle.
    EXPECT_FALSE(kernel.SetEvent(manual));
    EXPECT_EQ(rawtest::LastError(), platform::kErrorInvalidHandle);
    // A count of zero shows that both event handles were released.
    EXPECT_EQ(scope.Pc().OpenHandleCount(), 0u);
}

TEST(SimPcKernel, CreationFailuresCanBeArranged) {
    sim::ScopedPc scope;
    scope.Pc().FailNextEvents(1);
    scope.Pc().FailNextThreads(1);
    EXPECT_EQ(platform::Kernel().CreateEvent(true, false), platform::kNullHandle);
    EXPECT_EQ(rawtest::LastError(), platform::kErrorNotEnoughMemory);
    EXPECT_EQ(platform::Kernel().CreateThread([](void*) -> uint32_t { return 0; }, nullptr),
              platform::kNullHandle);
    platform::Handle event = platform::Kernel().CreateEvent(true, false);
    EXPECT_NE(event, platform::kNullHandle);
    platform::Kernel().CloseHandle(event);
}

std::atomic<int> g_workerRuns{0};

uint32_t Worker(void* parameter) {
    platform::Handle event = *static_cast<platform::Handle*>(parameter);
    // The last error is the thread's own.
    platform::System().SetLastError(77);
    g_workerRuns++;
    platform::Kernel().WaitForSingleObject(event, platform::kInfinite, false);
    return 0;
}

TEST(SimPcKernel, WorkerThreadIsPolledAndAwaited) {
    sim::ScopedPc scope;
    platform::IKernel& kernel = platform::Kernel();
    platform::Handle go = kernel.CreateEvent(true, false);
    platform::System().SetLastError(5);
    platform::Handle thread = kernel.CreateThread(Worker, &go);
    ASSERT_NE(thread, platform::kNullHandle);
    // The test spins until the worker has run, so the thread has certainly started and is blocked
    // when it is polled with timeout 0.
    while (g_workerRuns.load() == 0) {
    }
    EXPECT_EQ(kernel.WaitForSingleObject(thread, 0, false), platform::kWaitTimeout);
    kernel.SetEvent(go);
    // Once its procedure returns, the thread handle is signalled and stays signalled for later
    // waits.
    EXPECT_EQ(kernel.WaitForSingleObject(thread, platform::kInfinite, false), platform::kWaitObject0);
    EXPECT_EQ(kernel.WaitForSingleObject(thread, 0, false), platform::kWaitObject0);
    EXPECT_EQ(rawtest::LastError(), 5u);
    kernel.CloseHandle(thread);
    kernel.CloseHandle(go);
}

// Records the last error the thread sees on entry, then leaves 77 behind for whichever thread runs
// next on the same worker.
uint32_t LeaveLastError(void* parameter) {
    *static_cast<uint32_t*>(parameter) = platform::System().GetLastError();
    platform::System().SetLastError(77);
    return 0;
}

// The result of the wait becomes the thread's exit code.
uint32_t WaitForGo(void* parameter) {
    return platform::Kernel().WaitForSingleObject(*static_cast<platform::Handle*>(parameter), platform::kInfinite,
                                                  false);
}

// The program's threads run on reused OS threads; each still starts as a new thread would and
// is signalled when its procedure returns.
TEST(SimPcKernel, ThreadsRunOnReusedWorkers) {
    sim::ScopedPc scope;
    platform::IKernel& kernel = platform::Kernel();
    for (int i = 0; i < 200; ++i) {
        // seen starts at 1, so a thread that never wrote to it would also fail the check.
        uint32_t seen = 1;
        platform::Handle thread = kernel.CreateThread(LeaveLastError, &seen);
        ASSERT_NE(thread, platform::kNullHandle);
        ASSERT_EQ(kernel.WaitForSingleObject(thread, platform::kInfinite, false), platform::kWaitObject0);
        EXPECT_EQ(seen, 0u) << i;  // not the 77 that the previous one left on the same OS thread
        ASSERT_TRUE(kernel.CloseHandle(thread));
    }
    EXPECT_EQ(scope.Pc().WorkerThreadCount(), 1u);

    // Threads that run at the same time get workers of their own.
    platform::Handle go = kernel.CreateEvent(true, false);
    platform::Handle first = kernel.CreateThread(WaitForGo, &go);
    platform::Handle second = kernel.CreateThread(WaitForGo, &go);
    // Both threads block on go at the same time, so a second worker joins the one from the loop.
    EXPECT_EQ(scope.Pc().WorkerThreadCount(), 2u);
    EXPECT_EQ(kernel.WaitForSingleObject(second, 0, false), platform::kWaitTimeout);
    kernel.SetEvent(go);
    EXPECT_EQ(kernel.WaitForSingleObject(first, platform::kInfinite, false), platform::kWaitObject0);
    EXPECT_EQ(kernel.WaitForSingleObject(second, platform::kInfinite, false), platform::kWaitObject0);
    kernel.CloseHandle(first);
    kernel.CloseHandle(second);
    kernel.CloseHandle(go);
    EXPECT_EQ(scope.Pc().OpenHandleCount(), 0u);
}

}  // namespace
