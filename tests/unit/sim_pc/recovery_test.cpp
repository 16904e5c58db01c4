// Recovery devices: overlapped writes whose completion routines run in the writer's
// alertable waits, and the player's return as a disk after the image has gone over.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/kernel.h"
#include "raw.h"
#include "sim/pc/sim_pc.h"

namespace {

using namespace rawtest;

// Records what the latest completion routine received; it is global because the routine gets no
// context besides the overlapped block, and SetUp resets it for each test.
struct Completion {
    int calls = 0;
    uint32_t error = 0;
    uint32_t bytes = 0;
    std::thread::id thread;
};
Completion g_done;

void OnWritten(uint32_t error, uint32_t bytes, platform::Overlapped* overlapped) {
    g_done.calls++;
    g_done.error = error;
    g_done.bytes = bytes;
    g_done.thread = std::this_thread::get_id();
    overlapped->offset = bytes;
}

class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        g_done = Completion();
        // The player enters recovery mode before any device is opened; while it is in that mode it
        // has no E:.
        player.EnterRecoveryMode();
        event = platform::Kernel().CreateEvent(true, false);
    }
    void TearDown() override { platform::Kernel().CloseHandle(event); }

    platform::Handle OpenDevice(int number) {
        return Open(L"\\\\.\\BvMp3RecDevice" + std::to_wstring(number),
                    platform::kGenericRead | platform::kGenericWrite, platform::kFileShareRead,
                    platform::kFileFlagOverlapped);
    }
    bool Write(platform::Handle device, uint32_t length) {
        // The buffer and the overlapped block are members, so they stay valid until the completion
        // runs, as Windows requires for an overlapped write.
        chunk.assign(length, 0x3C);
        overlapped = platform::Overlapped();
        return platform::DeviceIo().WriteFileEx(device, chunk.data(), length, &overlapped,
                                                OnWritten);
    }
    // The wait is alertable, so queued completion routines can run; the result is
    // kWaitIoCompletion when one did.
    uint32_t Wait(uint32_t ms) { return platform::Kernel().WaitForSingleObject(event, ms, true); }

    sim::ScopedPc scope;
    sim::Player& player = scope.Pc().AddPlayer();
    platform::Handle event = platform::kNullHandle;
    std::vector<uint8_t> chunk;
    platform::Overlapped overlapped;
};

TEST_F(Recovery, ImageGoesOverAndThePlayerComesBackAsADisk) {
    const uint32_t mask = platform::System().GetLogicalDrives();
    EXPECT_EQ(mask & (1u << 4), 0u);  // no E: while in recovery mode
    EXPECT_EQ(OpenDevice(1), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
    platform::Handle device = OpenDevice(0);
    ASSERT_NE(device, platform::kInvalidHandle);

    ASSERT_TRUE(Write(device, 4096));
    EXPECT_EQ(g_done.calls, 0);  // nothing runs before the writer waits alertably
    EXPECT_EQ(Wait(1000), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.calls, 1);
    EXPECT_EQ(g_done.error, 0u);
    EXPECT_EQ(g_done.bytes, 4096u);
    EXPECT_EQ(g_done.thread, std::this_thread::get_id());
    EXPECT_EQ(overlapped.offset, 4096u);

    ASSERT_TRUE(Write(device, 100));  // a short write ends the stream
    EXPECT_EQ(Wait(1000), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.bytes, 100u);
    platform::Kernel().CloseHandle(device);
    // The booted image is the sum of both writes: 4096 + 100 = 4196 bytes.
    EXPECT_EQ(player.BootedImage().size(), 4196u);

    // After bootDelayMs of virtual time E: is back, bit 4 again, and the recovery device is gone.
    platform::Clock().Sleep(player.Config().bootDelayMs);
    EXPECT_EQ(platform::System().GetLogicalDrives(), mask | (1u << 4));
    EXPECT_EQ(OpenDevice(0), platform::kInvalidHandle);
}

TEST_F(Recovery, CompletionRunsOnlyOnTheWritersThread) {
    platform::Handle device = OpenDevice(0);
    ASSERT_TRUE(Write(device, 4096));
    uint32_t elsewhere = 0;
    // An alertable wait on another thread runs none of this thread's completions and simply times
    // out.
    std::thread other([&] { elsewhere = Wait(0); });
    other.join();
    EXPECT_EQ(elsewhere, platform::kWaitTimeout);
    EXPECT_EQ(g_done.calls, 0);
    EXPECT_EQ(Wait(0), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.calls, 1);
    platform::Kernel().CloseHandle(device);
}

TEST_F(Recovery, FaultsShapeTheCompletion) {
    std::string error;
    // As the checks show, the first write completes 300 ms late, the second moves only 100 bytes
    // with no delay, and every later write fails with an I/O device error.
    ASSERT_TRUE(player.SetFaultPlan("recovery late=300; recovery nth=2 short=100", &error))
        << error;
    platform::Handle device = OpenDevice(0);
    const uint32_t start = platform::Clock().TickCount();
    ASSERT_TRUE(Write(device, 4096));
    EXPECT_EQ(Wait(1000), platform::kWaitIoCompletion);
    EXPECT_EQ(platform::Clock().TickCount() - start, 300u);
    EXPECT_EQ(g_done.bytes, 4096u);

    ASSERT_TRUE(Write(device, 4096));
    EXPECT_EQ(Wait(1000), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.error, 0u);  // a short transfer is no error of its own
    EXPECT_EQ(g_done.bytes, 100u);
    EXPECT_EQ(platform::Clock().TickCount() - start, 300u);

    // The player refuses the broken stream from here on: nothing moves, and that is an error.
    ASSERT_TRUE(Write(device, 4096));
    EXPECT_EQ(Wait(1000), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.error, platform::kErrorIoDevice);
    EXPECT_EQ(g_done.bytes, 0u);
    platform::Kernel().CloseHandle(device);
}

TEST_F(Recovery, ASignalledEventSatisfiesTheWaitBeforeACompletionRuns) {
    platform::Handle device = OpenDevice(0);
    ASSERT_TRUE(Write(device, 4096));
    platform::Kernel().SetEvent(event);
    // The signalled event ends the wait first and the routine stays queued; once the event is
    // reset, the next wait runs the routine.
    EXPECT_EQ(Wait(1000), platform::kWaitObject0);
    EXPECT_EQ(g_done.calls, 0);  // still queued for the next alertable wait
    platform::Kernel().ResetEvent(event);
    EXPECT_EQ(Wait(1000), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.calls, 1);
    platform::Kernel().CloseHandle(device);
}

TEST_F(Recovery, AWriteThatNeverCompletesTimesOutAndIsCancelled) {
    std::string error;
    ASSERT_TRUE(player.SetFaultPlan("recovery never", &error)) << error;
    platform::Handle device = OpenDevice(0);
    const uint32_t start = platform::Clock().TickCount();
    ASSERT_TRUE(Write(device, 4096));
    // The write never completes, so the wait uses up the whole 1000 ms of virtual time.
    EXPECT_EQ(Wait(1000), platform::kWaitTimeout);
    EXPECT_EQ(platform::Clock().TickCount() - start, 1000u);
    EXPECT_EQ(g_done.calls, 0);
    // Cancelling queues a completion with operation-aborted and 0 bytes, which even a zero-timeout
    // alertable wait then runs.
    ASSERT_TRUE(platform::DeviceIo().CancelIo(device));
    EXPECT_EQ(Wait(0), platform::kWaitIoCompletion);
    EXPECT_EQ(g_done.error, platform::kErrorOperationAborted);
    EXPECT_EQ(g_done.bytes, 0u);
    platform::Kernel().CloseHandle(device);
}

TEST_F(Recovery, DeviceTakesOneWriterAndOnlyOverlappedWrites) {
    platform::Handle device = OpenDevice(0);
    // The device admits one writer: a second open fails with sharing-violation while the first
    // handle is open.
    EXPECT_EQ(OpenDevice(0), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), platform::kErrorSharingViolation);
    uint8_t byte = 0;
    uint32_t done = 0;
    // A plain WriteFile and a control code are both refused on the recovery device.
    EXPECT_FALSE(platform::DeviceIo().WriteFile(device, &byte, 1, &done));
    uint32_t returned = 0;
    EXPECT_FALSE(platform::DeviceIo().DeviceIoControl(device, 0x4D004, nullptr, 0, nullptr, 0,
                                                      &returned));
    platform::Kernel().CloseHandle(device);
}

}  // namespace
