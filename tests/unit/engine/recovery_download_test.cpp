// A player in recovery mode on a simulated Windows XP: OpenRecoveryPlayer and RecoveryDownload
// (and the recovery device under them) against the emulated player. What the player received is read from the PC's trace of the
// recovery writes and from the image the player booted, never from the updater's own code.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/error_record.h"
#include "device/recovery_dev.h"
#include "engine/updater.h"
#include "text/format.h"
#include "text/language_module.h"
#include "text/status_message.h"
#include "tests/fixtures/player_rig.h"
#include "tests/fixtures/watched_platform.h"

using bvtest::PlayerRig;
using bvtest::RecordingProgress;
using Events = std::vector<RecordingProgress::Event>;

namespace {

constexpr uint64_t K = 1024;
constexpr uint32_t kE = 1u << ('E' - 'A');
const wchar_t kDevice0[] = L"\\\\.\\BvMp3RecDevice0";

std::string Name(const std::string& suffix = "") {
    std::string name = std::string("recovery_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return name + suffix;
}

// A bricked player: the product's drives are on it, but it shows up only as the recovery device.
// usbmsc.sb holds an image of `recoverySize` bytes.
std::unique_ptr<PlayerRig> MakeRig(size_t recoverySize, const std::string& plan = "",
                                   const std::string& suffix = "", sim::DiskSlot slot = bvtest::PlayerSlot()) {
    auto rig = std::make_unique<PlayerRig>(sim::OsPreset::kWindowsXp, Name(suffix), sim::PlayerConfig(), slot);
    rig->files.Write({40000, recoverySize, 5000, 3000});
    EXPECT_TRUE(bvtest::Allocate(rig->player, bvtest::StandardLayout({64 * K, 256 * K, 64 * K, 64 * K})));
    rig->player.EnterRecoveryMode();
    std::string error;
    EXPECT_TRUE(rig->player.SetFaultPlan(plan, &error)) << error;
    return rig;
}

Events Chunks(int count) {
    Events events = {RecordingProgress::Task(1, count)};
    for (int i = 0; i < count; ++i) events.push_back(RecordingProgress::Steps(1));
    return events;
}

TEST(RecoveryDownload, SendsTheImageInChunksOf4096AndThePlayerStartsIt) {
    const struct {
        size_t size;
        std::vector<std::string> writes;
    } cases[] = {
        {8192, {"4096 -> accepted 4096", "4096 -> accepted 4096"}},
        {8193, {"4096 -> accepted 4096", "4096 -> accepted 4096", "1 -> accepted 1"}},
        {100, {"100 -> accepted 100"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto rig = MakeRig(c.size, "", "_" + std::to_string(c.size));
        const size_t handles = rig->scope.Pc().OpenHandleCount();
        ASSERT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_OK);
        ASSERT_NE(rig->engine.GetRecoveryDevice(), nullptr);
        EXPECT_EQ(rig->engine.GetRecoveryDevice()->GetDeviceName(), kDevice0);

        EXPECT_EQ(rig->engine.RecoveryDownload(rig->progress), ERR_OK);
        EXPECT_EQ(rig->trace.RecoveryWrites(), c.writes);
        EXPECT_EQ(rig->progress.events, Chunks(static_cast<int>(c.writes.size())));
        // The image as it stands, not padded to a whole chunk; the last chunk of 8192 bytes is a
        // whole one, so it is the close of the device that ends the stream.
        EXPECT_EQ(rig->player.BootedImage(), rig->files.images[2]);
        EXPECT_EQ(rig->player.Presence(), sim::BusPresence::Absent);  // starting the image
        EXPECT_EQ(rig->engine.GetRecoveryDevice(), nullptr);
        EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles);
        EXPECT_EQ(rig->scope.Pc().Time().NowMs(), 0u);  // no write waited
    }
}

TEST(RecoveryDownload, ThePlayerComesBackAsANewDriveThatOpenPlayerFinds) {
    auto rig = MakeRig(20000);
    const uint32_t before = platform::System().GetLogicalDrives();
    EXPECT_EQ(before & kE, 0u);
    ASSERT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_OK);
    ASSERT_EQ(rig->engine.RecoveryDownload(rig->progress), ERR_OK);

    // As start-up waits: half a second at a time until the set of drives changes.
    uint32_t mask = before;
    for (int i = 0; i < 240 && mask == before; ++i) {
        platform::Clock().Sleep(500);
        mask = platform::System().GetLogicalDrives();
    }
    EXPECT_EQ(mask, before | kE);
    EXPECT_EQ(rig->scope.Pc().Time().NowMs(), rig->player.Config().bootDelayMs);

    EXPECT_EQ(rig->engine.OpenPlayer(), ERR_OK);
    rig->engine.ReleasePlayer();
    EXPECT_EQ(rig->engine.GetDriveLetter(), L'E');
}

TEST(RecoveryDownload, OpensTheFirstDeviceThatAnswersAndKeepsTheLastFailure) {
    sim::DiskSlot slot = bvtest::PlayerSlot();
    slot.recoveryDevice = 3;
    auto rig = MakeRig(5000, "", "", slot);
    bvtest::WatchedPlatform watched(rig->scope.Pc());
    ASSERT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_OK);
    EXPECT_EQ(watched.opened, (std::vector<std::wstring>{kDevice0, L"\\\\.\\BvMp3RecDevice1",
                                                         L"\\\\.\\BvMp3RecDevice2", L"\\\\.\\BvMp3RecDevice3"}));
    const CBvRecoveryDev& device = *rig->engine.GetRecoveryDevice();
    EXPECT_EQ(device.GetDeviceName(), L"\\\\.\\BvMp3RecDevice3");
    EXPECT_EQ(device.GetSystemError(), 2);  // device 2: file not found
    EXPECT_EQ(rig->engine.RecoveryDownload(rig->progress), ERR_OK);
    EXPECT_EQ(rig->player.BootedImage(), rig->files.images[2]);

    // The player is a disk now: every one of the hundred names fails.
    watched.opened.clear();
    EXPECT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_RECOVERY_OPEN);
    ASSERT_EQ(watched.opened.size(), 100u);
    EXPECT_EQ(watched.opened.back(), L"\\\\.\\BvMp3RecDevice99");
    EXPECT_EQ(rig->engine.GetRecoveryDevice()->GetStatus(), ERR_RECOVERY_OPEN);
    EXPECT_EQ(rig->engine.GetRecoveryDevice()->GetSystemError(), 2);
}

// Every way a chunk can fail ends the download at once; the engine still destroys the device,
// which closes its handle, the player boots nothing, and a second attempt starts clean.
TEST(RecoveryDownload, AFailedChunkEndsTheDownload) {
    const struct {
        const char* plan;
        int32_t status;
        std::vector<std::string> writes;
        uint64_t waitedMs;
    } cases[] = {
        {"recovery short=0", ERR_RECOVERY_WRITE, {"4096 -> accepted 0 code 0x0851"}, 0},
        {"recovery nth=2 short=100", ERR_RECOVERY_WRITE,
         {"4096 -> accepted 4096", "4096 -> accepted 100 code 0x0851"}, 0},
        {"unplug after=4096", ERR_RECOVERY_WRITE, {"4096 -> accepted 4096", "4096 -> device gone"}, 0},
        {"recovery nth=2 never", ERR_RECOVERY_TIMEOUT, {"4096 -> accepted 4096", "4096 -> never completes"}, 1000},
        // The player took these data; only the cancel tells it that the host gave up on them.
        {"recovery nth=2 late=1500", ERR_RECOVERY_TIMEOUT,
         {"4096 -> accepted 4096", "4096 -> accepted 4096 after 1500 ms"}, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        auto rig = MakeRig(3 * 4096, c.plan, "_" + std::to_string(&c - cases));
        const size_t handles = rig->scope.Pc().OpenHandleCount();
        ASSERT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_OK);
        EXPECT_EQ(rig->engine.RecoveryDownload(rig->progress), c.status);
        EXPECT_EQ(rig->trace.RecoveryWrites(), c.writes);
        Events events = Chunks(static_cast<int>(c.writes.size()) - 1);
        events[0] = RecordingProgress::Task(1, 3);
        EXPECT_EQ(rig->progress.events, events);
        EXPECT_EQ(rig->scope.Pc().Time().NowMs(), c.waitedMs);
        EXPECT_EQ(rig->engine.GetRecoveryDevice(), nullptr);
        EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles);
        EXPECT_TRUE(rig->player.BootedImage().empty());

        rig->player.Plug();  // after the unplug; the others never left
        EXPECT_EQ(rig->player.Presence(), sim::BusPresence::Recovery);
        std::string error;
        ASSERT_TRUE(rig->player.SetFaultPlan("", &error)) << error;
        rig->progress.events.clear();
        ASSERT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_OK);
        EXPECT_EQ(rig->engine.RecoveryDownload(rig->progress), ERR_OK);
        EXPECT_EQ(rig->progress.events, Chunks(3));
        EXPECT_EQ(rig->player.BootedImage(), rig->files.images[2]);
    }
}

// An image of no bytes would leave the player waiting for a stream that never comes: it is
// refused before anything is written, with the message of a file that cannot be used.
TEST(RecoveryDownload, AMissingOrEmptyRecoveryImageIsRefusedNamingItsFile) {
    const struct {
        const char* what;
        const char* refusedBy;
    } cases[] = {{"missing", "CBvFwComponent"}, {"no bytes", "CBvRecoveryDev"}, {"header only", "CBvRecoveryDev"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rig = MakeRig(5000, "", "_" + std::to_string(&c - cases));
        const std::string what = c.what;
        if (what == "missing") std::remove("usbmsc.sb");
        if (what == "no bytes") std::ofstream("usbmsc.sb", std::ios::trunc);
        if (what == "header only") bvtest::WriteComponentFile("usbmsc.sb", {1, 2, 2}, {2, 0, 2}, {});

        EXPECT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_FILE_OPEN);
        const CBvErrorRecord& record = rig->Record();
        EXPECT_EQ(record.GetObjectName(), c.refusedBy);
        EXPECT_EQ(record.GetStatus(), ERR_FILE_OPEN);
        EXPECT_EQ(record.GetComponentIndex(), 2);

        CBvLanguageModule texts(&rig->config, rig->engine.GetErrorRecord(), 0x0409);
        std::wstring message, details, format;
        ComposeStatusMessage(texts, ERR_FILE_OPEN, message, details, false);
        ASSERT_EQ(texts.GetText(119, format, false), ERR_OK);
        EXPECT_EQ(message, BvFormatText(format, {L"usbmsc.sb"}));
        EXPECT_NE(message.find(L"usbmsc.sb"), std::wstring::npos);
        EXPECT_TRUE(details.empty());

        // A download asked for all the same sends nothing and announces nothing.
        EXPECT_EQ(rig->engine.RecoveryDownload(rig->progress), ERR_FILE_OPEN);
        EXPECT_TRUE(rig->trace.RecoveryWrites().empty());
        EXPECT_TRUE(rig->progress.events.empty());
        EXPECT_EQ(rig->player.Presence(), sim::BusPresence::Recovery);
    }
}

TEST(RecoveryDownload, ACompletionEventThatCannotBeCreatedFailsTheOpen) {
    auto rig = MakeRig(5000);
    rig->scope.Pc().FailNextEvents(1);
    EXPECT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_DEVICE_CONTROL);
    EXPECT_EQ(rig->engine.GetRecoveryDevice()->GetSystemError(), 8);
    // The next open searches again from device 0 and succeeds.
    EXPECT_EQ(rig->engine.OpenRecoveryPlayer(), ERR_OK);
    EXPECT_EQ(rig->engine.GetRecoveryDevice()->GetDeviceName(), kDevice0);
}

// The device on its own, without the engine that destroys it: its handle closes when the last
// chunk went over, and stays open after a failed one until Close.
TEST(RecoveryDev, DownloadClosesTheHandleOnlyWhenEveryChunkWentOver) {
    const struct {
        const char* plan;
        int32_t status;
        size_t handlesLeft;  // the shared event, and the device's handle after a failure
        sim::BusPresence presence;
    } cases[] = {{"", ERR_OK, 1, sim::BusPresence::Absent},
                 {"recovery short=100", ERR_RECOVERY_WRITE, 2, sim::BusPresence::Recovery}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        auto rig = MakeRig(8192, c.plan, "_" + std::to_string(&c - cases));
        const size_t handles = rig->scope.Pc().OpenHandleCount();
        CBvRecoveryDev device(&rig->engine);
        EXPECT_EQ(device.GetObjectName(), "CBvRecoveryDev");
        ASSERT_EQ(device.Open(), ERR_OK);
        EXPECT_EQ(device.Download(rig->progress), c.status);
        EXPECT_EQ(device.GetStatus(), c.status);
        EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles + c.handlesLeft);
        // Whole chunks only: the player starts the image when the device is closed.
        EXPECT_EQ(rig->player.Presence(), c.presence);
        EXPECT_EQ(device.Close(), ERR_OK);
        EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles);
    }
}

TEST(RecoveryDownload, WithoutARecoveryDeviceThereIsNothingToSend) {
    auto rig = MakeRig(5000);
    EXPECT_EQ(rig->engine.RecoveryDownload(rig->progress), ERR_NO_DEVICE);
    EXPECT_TRUE(rig->progress.events.empty());
}

}  // namespace
