// The engine's view of the player on a simulated Windows XP and 98 with the emulated player:
// OpenPlayer and the order of its results, the versions, the drive letter and chip revision,
// and whether the layout fits. Every player is prepared and inspected from raw bytes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/error_record.h"
#include "device/usb_msc_dev.h"
#include "drives/system_drive.h"
#include "engine/updater.h"
#include "firmware/version_ptr_array.h"
#include "platform/control_codes.h"
#include "tests/fixtures/player_rig.h"
#include "tests/fixtures/table_scsi_device.h"
#include "tests/fixtures/watched_platform.h"

using bvtest::PlayerRig;
using bvtest::RawEntry;
using bvtest::Version;

namespace {

constexpr uint64_t K = 1024;
const std::vector<size_t> kImageSizes = {40000, 180000, 5000, 3000};
const std::vector<uint64_t> kRoomyDrives = {64 * K, 256 * K, 64 * K, 64 * K};

// What the player holds for the drive numbered `drive` (component index drive + 1 in the
// standard layout, whose data drive is number 1): product 0.9.n, component n.9.0.
Version PlayerProduct(uint8_t number) { return {0, 9, number}; }
Version PlayerComponent(uint8_t number) { return {number, 9, 0}; }

std::wstring At(CBvVersionInfoPtrArray* list, uint32_t index) {
    if (!list || !list->ElementPtr(index) || !*list->ElementPtr(index)) return L"(none)";
    return (*list->ElementPtr(index))->ToText();
}

std::string Name(const std::string& prefix) {
    std::string name = prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

class OpenPlayer : public ::testing::TestWithParam<sim::OsPreset> {
protected:
    // A player with the standard layout, drives sized as given, versions on every system drive.
    std::unique_ptr<PlayerRig> MakeRig(const std::vector<RawEntry>& layout, const std::string& plan = "") {
        auto rig = std::make_unique<PlayerRig>(GetParam(), Name("engine"));
        rig->files.Write(kImageSizes);
        EXPECT_TRUE(bvtest::Allocate(rig->player, layout));
        for (uint8_t number = 0; number < layout.size(); ++number) {
            if (layout[number].type != 1) continue;
            const Version p = PlayerProduct(number), c = PlayerComponent(number);
            EXPECT_TRUE(bvtest::SetDriveVersion(rig->player, number, 8, p.major, p.minor, p.revision));
            EXPECT_TRUE(bvtest::SetDriveVersion(rig->player, number, 7, c.major, c.minor, c.revision));
        }
        std::string error;
        EXPECT_TRUE(rig->player.SetFaultPlan(plan, &error)) << error;
        return rig;
    }
};

TEST_P(OpenPlayer, AHealthyPlayerShowsItsVersionsBesideTheFiles) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
    CBvUpdater& engine = rig->engine;
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
    engine.ReleasePlayer();

    EXPECT_EQ(engine.GetDriveLetter(), L'E');
    uint16_t chip = 0;
    EXPECT_EQ(engine.GetChipRevision(chip), ERR_OK);
    EXPECT_EQ(chip, 0x0003);

    CBvVersionInfo *current = nullptr, *upgrade = nullptr;
    EXPECT_EQ(engine.GetProductVersions(current, upgrade), ERR_OK);
    // The product version is the player firmware's (component 3, tag 0x00, drive number 3).
    EXPECT_EQ(current->ToText(), bvtest::Text(PlayerProduct(3)));
    EXPECT_EQ(upgrade->ToText(), bvtest::Text(bvtest::ComponentSet::Product(3)));

    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    ASSERT_EQ(engine.GetVersionLists(currentList, upgradeList), ERR_OK);
    ASSERT_EQ(currentList->GetSize(), 4u);
    const uint8_t numbers[] = {0, 2, 3, 4};  // drive number of components 1 to 4
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(At(currentList, i), bvtest::Text(PlayerComponent(numbers[i]))) << i;
        EXPECT_EQ(At(upgradeList, i), bvtest::Text(bvtest::ComponentSet::Component(int(i) + 1))) << i;
    }

    // Released, the layout is judged from a fresh read of the table.
    const size_t before = rig->trace.Commands(0xC0, 0x05).size();
    int32_t fits = -1;
    EXPECT_EQ(engine.CanUpdateWithoutFormat(fits), ERR_OK);
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(rig->trace.Commands(0xC0, 0x05).size(), before + 1);
}

TEST_P(OpenPlayer, ComponentsMissingFromTheTableReadAsZeroAndDoNotFit) {
    // Only the boot manager and the USB driver have drives.
    auto rig = MakeRig({{1, 0x50, 64 * K}, {0, 0x0A, 0}, {1, 0x01, 256 * K}});
    CBvUpdater& engine = rig->engine;
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);

    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    ASSERT_EQ(engine.GetVersionLists(currentList, upgradeList), ERR_OK);
    EXPECT_EQ(At(currentList, 0), bvtest::Text(PlayerComponent(0)));
    EXPECT_EQ(At(currentList, 1), bvtest::Text(PlayerComponent(2)));
    EXPECT_EQ(At(currentList, 2), L"000.000.000");
    EXPECT_EQ(At(currentList, 3), L"000.000.000");
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(At(upgradeList, i), bvtest::Text(bvtest::ComponentSet::Component(int(i) + 1)));
    CBvVersionInfo *current = nullptr, *upgrade = nullptr;
    engine.GetProductVersions(current, upgrade);
    EXPECT_EQ(current->ToText(), L"000.000.000");

    // Only listed drives were asked for their versions.
    for (const bvtest::TracedCommand& command : rig->trace.Commands(0xC0, 0x12))
        EXPECT_LT(command.cdb[2], 3) << "drive info of drive " << int(command.cdb[2]);
    int32_t fits = -1;
    EXPECT_EQ(engine.CanUpdateWithoutFormat(fits), ERR_OK);
    EXPECT_EQ(fits, 0);
}

TEST_P(OpenPlayer, ASystemDriveFitsWhenItHoldsTheImageExactly) {
    // Image sizes in whole 2048-byte sectors, so that the player's drive can equal them.
    const struct {
        uint64_t usbDrive;
        int32_t fits;
    } cases[] = {{8 * K, 1}, {6 * K, 0}, {10 * K, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usbDrive);
        auto rig = MakeRig(bvtest::StandardLayout({64 * K, c.usbDrive, 64 * K, 64 * K}));
        rig->files.WriteOne(2, 8 * K);
        ASSERT_EQ(rig->engine.OpenPlayer(), ERR_OK);
        int32_t fits = -1;
        EXPECT_EQ(rig->engine.CanUpdateWithoutFormat(fits), ERR_OK);
        EXPECT_EQ(fits, c.fits);
    }
}

TEST_P(OpenPlayer, AnUnreadableTableNeedsAFormatAndLocksThePhysicalVolume) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives), "identity chip=0x0107; table-unreadable");
    bvtest::WatchedPlatform watched(rig->scope.Pc());
    CBvUpdater& engine = rig->engine;
    EXPECT_EQ(engine.OpenPlayer(), ERR_FORMAT_NEEDED);
    uint16_t chip = 0;
    engine.GetChipRevision(chip);
    EXPECT_EQ(chip, 0x0107);
    EXPECT_EQ(engine.GetDriveLetter(), L'E');
    EXPECT_TRUE(engine.GetDevice()->IsTableUnreadable());

    // Nothing is read from the player's drives; the files still give the upgrade versions.
    EXPECT_TRUE(rig->trace.Commands(0xC0, 0x12).empty());
    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    engine.GetVersionLists(currentList, upgradeList);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(At(currentList, i), L"000.000.000");
        EXPECT_EQ(At(upgradeList, i), bvtest::Text(bvtest::ComponentSet::Component(int(i) + 1)));
    }
    int32_t fits = -1;
    EXPECT_EQ(engine.CanUpdateWithoutFormat(fits), ERR_OK);
    EXPECT_EQ(fits, 0);

    watched.controlCodes.clear();
    watched.vwin32Blocks.clear();
    const int32_t locked = engine.GetDevice()->LockVolume();
    const std::vector<bvtest::RecordingProgress::Event> tasks = {
        bvtest::RecordingProgress::Task(2, 1), bvtest::RecordingProgress::Steps(1),
        bvtest::RecordingProgress::Task(3, 1), bvtest::RecordingProgress::Steps(1)};
    EXPECT_EQ(rig->progress.events, tasks);
    if (sim::IsWin9x(GetParam())) {
        // The volume lock request of VWIN32 (440Dh) with the physical minor 4Bh, never 4Ah,
        // for the player's BIOS drive (81h), not for its drive letter.
        EXPECT_EQ(locked, ERR_OK);
        ASSERT_FALSE(watched.vwin32Blocks.empty());
        for (const bvtest::Bytes& block : watched.vwin32Blocks) {
            EXPECT_EQ(bvtest::Le32(block, 8) & 0xFF, 0x4Bu);
            EXPECT_EQ(bvtest::Le32(block, 12), 0x440Du);
            EXPECT_EQ(bvtest::Le32(block, 0), 0x81u);
        }
    } else {
        // The NT volume lock takes no such flag: the volume is locked as it is.
        EXPECT_EQ(locked, ERR_OK);
        EXPECT_EQ(watched.controlCodes, std::vector<uint32_t>{platform::kFsctlLockVolume});
    }
}

TEST_P(OpenPlayer, ResultsComeInTheirOrderOfPriority) {
    const struct {
        const char* label;
        const char* plan;
        bool unplugged;
        bool missingFile;
        int32_t status;
    } cases[] = {
        {"missing file, player there", "", false, true, ERR_FILE_OPEN},
        {"missing file, no player", "", true, true, ERR_FILE_OPEN},
        {"missing file, table unreadable", "table-unreadable", false, true, ERR_FILE_OPEN},
        {"no player", "", true, false, ERR_PLAYER_NOT_FOUND},
        {"table unreadable", "table-unreadable", false, false, ERR_FORMAT_NEEDED},
        {"version read fails", "fail op=0xC0 fn=0x12 nth=2 code=0x0401", false, false, ERR_SCSI_COMMAND},
        {"chip revision fails", "fail op=0xC0 fn=0x30 code=0x0101", false, false, ERR_SCSI_COMMAND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives), c.plan);
        if (c.unplugged) rig->player.Unplug();
        if (c.missingFile) std::remove(bvtest::ComponentSet::FileName(2));
        EXPECT_EQ(rig->engine.OpenPlayer(), c.status);
        if (c.missingFile) {
            // The record names the component whose file failed, so the message can name the file.
            EXPECT_EQ(rig->Record().GetStatus(), ERR_FILE_OPEN);
            EXPECT_EQ(rig->Record().GetObjectName(), "CBvFwComponent");
            EXPECT_EQ(rig->Record().GetComponentIndex(), 2);
        }
    }
}

TEST_P(OpenPlayer, WithoutAPlayerTheUpgradeVersionsStillComeFromTheFiles) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
    rig->player.Unplug();
    CBvUpdater& engine = rig->engine;
    EXPECT_EQ(engine.OpenPlayer(), ERR_PLAYER_NOT_FOUND);

    CBvVersionInfo *current = nullptr, *upgrade = nullptr;
    EXPECT_EQ(engine.GetProductVersions(current, upgrade), ERR_PLAYER_NOT_FOUND);
    EXPECT_EQ(current->ToText(), L"000.000.000");
    EXPECT_EQ(upgrade->ToText(), bvtest::Text(bvtest::ComponentSet::Product(3)));
    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    ASSERT_EQ(engine.GetVersionLists(currentList, upgradeList), ERR_OK);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(At(currentList, i), L"000.000.000");
        EXPECT_EQ(At(upgradeList, i), bvtest::Text(bvtest::ComponentSet::Component(int(i) + 1)));
    }
    // The drives wait without a transport; nothing reached a player.
    EXPECT_EQ(engine.GetDevice()->GetSystemDrive(0)->GetTransport(), nullptr);
    for (const bvtest::TracedCommand& command : rig->trace.Commands())
        EXPECT_NE(command.cdb[0], 0xC1) << "a change was sent";
}

TEST_P(OpenPlayer, ASecondOpenReusesTheDeviceAndReloadsTheFiles) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
    CBvUpdater& engine = rig->engine;
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
    CBvUsbMscDev* device = engine.GetDevice();
    const CBvFwComponent* firstLoad = device->GetSystemDrive(1)->GetComponent();
    ASSERT_NE(firstLoad, nullptr);
    EXPECT_EQ(firstLoad->GetImageSize(), kImageSizes[1]);

    // A newer USB driver file arrives between the two opens.
    bvtest::WriteComponentFile("usbmsc.sb", {7, 7, 7}, {8, 8, 8}, bvtest::PatternImage(2 * K, 9));
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
    EXPECT_EQ(engine.GetDevice(), device);
    EXPECT_EQ(device->GetSystemDrive(1)->GetComponent()->GetImageSize(), 2 * K);
    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    engine.GetVersionLists(currentList, upgradeList);
    EXPECT_EQ(At(upgradeList, 1), L"008.008.008");
    EXPECT_EQ(At(upgradeList, 0), bvtest::Text(bvtest::ComponentSet::Component(1)));
}

TEST_P(OpenPlayer, ADriveThatLeftTheTableIsNotAddressedByItsOldNumber) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
    CBvUpdater& engine = rig->engine;
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
    int32_t fits = -1;
    engine.CanUpdateWithoutFormat(fits);
    ASSERT_EQ(fits, 1);

    // Another player takes its place: five drives again, but the resource drive (0x02) is gone
    // and drive number 4 is now a system drive of another tag.
    ASSERT_TRUE(bvtest::Allocate(rig->player, {{1, 0x50, 64 * K}, {0, 0x0A, 0}, {1, 0x01, 256 * K},
                                               {1, 0x00, 64 * K}, {1, 0x07, 64 * K}}));
    ASSERT_TRUE(bvtest::SetDriveVersion(rig->player, 4, 7, 4, 4, 4));
    const size_t before = rig->trace.Commands().size();
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);

    const CBvSystemDrive* resource = engine.GetDevice()->GetSystemDrive(3);
    EXPECT_EQ(resource->GetActualEntry().driveNumber, kBvNoDrive);
    EXPECT_EQ(resource->GetActualEntry().sizeInBytes, 0u);
    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    engine.GetVersionLists(currentList, upgradeList);
    EXPECT_EQ(At(currentList, 3), L"000.000.000");
    const std::vector<bvtest::TracedCommand> commands = rig->trace.Commands();
    for (size_t i = before; i < commands.size(); ++i)
        EXPECT_FALSE(commands[i].Is(0xC0, 0x12) && commands[i].cdb[2] == 4) << "drive 4 was asked";
    engine.CanUpdateWithoutFormat(fits);
    EXPECT_EQ(fits, 0);
}

TEST_P(OpenPlayer, AProductVersionNotReadAgainShowsZeroNotTheLastPlayers) {
    // After an open that read 0.9.3 from the player firmware's drive, an open that cannot read
    // it must not go on showing it: the player now holds nothing, or nothing there.
    const struct {
        const char* label;
        const char* plan;
        bool unplugged;
        std::vector<RawEntry> layout;  // empty: as before
        int32_t status;
    } cases[] = {
        {"the table became unreadable", "table-unreadable", false, {}, ERR_FORMAT_NEEDED},
        {"the player left", "", true, {}, ERR_PLAYER_NOT_FOUND},
        {"the firmware's drive left the table", "", false,
         {{1, 0x50, 64 * K}, {0, 0x0A, 0}, {1, 0x01, 256 * K}, {1, 0x02, 64 * K}}, ERR_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
        CBvUpdater& engine = rig->engine;
        ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
        CBvVersionInfo *current = nullptr, *upgrade = nullptr;
        engine.GetProductVersions(current, upgrade);
        ASSERT_EQ(current->ToText(), bvtest::Text(PlayerProduct(3)));

        if (!c.layout.empty()) {
            ASSERT_TRUE(bvtest::Allocate(rig->player, c.layout));
        }
        std::string error;
        ASSERT_TRUE(rig->player.SetFaultPlan(c.plan, &error)) << error;
        if (c.unplugged) rig->player.Unplug();
        EXPECT_EQ(engine.OpenPlayer(), c.status);

        engine.GetProductVersions(current, upgrade);
        EXPECT_EQ(current->ToText(), L"000.000.000");
        EXPECT_EQ(upgrade->ToText(), bvtest::Text(bvtest::ComponentSet::Product(3)));
    }
}

TEST_P(OpenPlayer, TheLayoutIsJudgedBySizesTakenAtTheLastOpen) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
    CBvUpdater& engine = rig->engine;
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
    // The player's USB driver drive shrinks below its new image after the open.
    ASSERT_TRUE(bvtest::Allocate(rig->player, bvtest::StandardLayout({64 * K, 8 * K, 64 * K, 64 * K})));
    int32_t fits = -1;
    engine.CanUpdateWithoutFormat(fits);
    EXPECT_EQ(fits, 1);
    ASSERT_EQ(engine.OpenPlayer(), ERR_OK);
    engine.CanUpdateWithoutFormat(fits);
    EXPECT_EQ(fits, 0);
}

TEST_P(OpenPlayer, ATableThatCannotBeReadAgainAnswersNoWithoutFailing) {
    auto rig = MakeRig(bvtest::StandardLayout(kRoomyDrives));
    ASSERT_EQ(rig->engine.OpenPlayer(), ERR_OK);
    std::string error;
    ASSERT_TRUE(rig->player.SetFaultPlan("table-unreadable", &error)) << error;
    int32_t fits = -1;
    EXPECT_EQ(rig->engine.CanUpdateWithoutFormat(fits), ERR_OK);
    EXPECT_EQ(fits, 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, OpenPlayer, ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

TEST(Updater, AnswersWithoutADeviceBeforeTheFirstOpen) {
    CBvConfigInfo config;
    CBvUpdater engine(&config);
    CBvVersionInfoPtrArray *currentList = nullptr, *upgradeList = nullptr;
    EXPECT_EQ(engine.GetVersionLists(currentList, upgradeList), ERR_NO_DEVICE);
    CBvVersionInfo *current = nullptr, *upgrade = nullptr;
    EXPECT_EQ(engine.GetProductVersions(current, upgrade), ERR_NO_DEVICE);
    uint16_t chip = 7;
    EXPECT_EQ(engine.GetChipRevision(chip), ERR_NO_DEVICE);
    EXPECT_EQ(chip, 0);
    EXPECT_EQ(engine.GetDriveLetter(), 0);
    int32_t fits = -1;
    EXPECT_EQ(engine.CanUpdateWithoutFormat(fits), ERR_OK);
    EXPECT_EQ(fits, 0);
    engine.ReleasePlayer();  // nothing to release
}

}  // namespace
