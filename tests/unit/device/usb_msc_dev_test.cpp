// The player device on the simulated PCs with the emulated player: what construction creates,
// the transport of each Windows version, the volume lock and unlock with their progress, the
// drive bookkeeping and the vendor commands on the whole medium, judged by what the player holds.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/scsi_device.h"
#include "device/usb_msc_dev.h"
#include "drives/data_drive.h"
#include "drives/system_drive.h"
#include "engine/updater.h"
#include "tests/fixtures/player_rig.h"

using bvtest::PlayerRig;
using bvtest::RecordingProgress;

namespace {

constexpr uint64_t K = 1024;

// Builds a per-test name from the running test's name with the prefix "device_". Parameterized
// names carry a '/' before the suffix, which becomes '_' so the result stays one path component.
// For example, "ReleasingThePlayerClosesTheVolumeAndKeepsTheFiles/WindowsXp" becomes
// "device_ReleasingThePlayerClosesTheVolumeAndKeepsTheFiles_WindowsXp".
std::string Name() {
    std::string name = std::string("device_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

TEST(UsbMscDev, ConstructionCreatesTheDrivesOfTheConfigurationAndTheTransportOfTheSystem) {
    const struct {
        sim::OsPreset preset;
        const char* transport;  // null: none
        int32_t status;
    } cases[] = {
        {sim::OsPreset::kWindows98, "CBvScsi_9x", ERR_OK},
        {sim::OsPreset::kWindowsMe, "CBvScsi_9x", ERR_OK},
        {sim::OsPreset::kWindows2000, "CBvScsi_Nt", ERR_OK},
        {sim::OsPreset::kWindowsXp, "CBvScsi_Nt", ERR_OK},
        {sim::OsPreset::kWindowsVista, nullptr, ERR_NO_TRANSPORT},
        {sim::OsPreset::kUnsupported, nullptr, ERR_NO_TRANSPORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::PresetName(c.preset));
        // Each case builds its own simulated PC, so the preset, transport and drives of one case
        // never reach the next.
        sim::ScopedPc scope(c.preset);
        bvtest::EngineRig rig;
        CBvUsbMscDev device(&rig.engine);
        EXPECT_EQ(device.GetObjectName(), "CBvUsbMscDev");
        EXPECT_EQ(device.GetStatus(), c.status);
        // Without a transport, Open fails with the same ERR_NO_TRANSPORT as construction, but the
        // drives below are still created.
        if (c.transport) {
            ASSERT_NE(device.GetTransport(), nullptr);
            EXPECT_EQ(device.GetTransport()->GetObjectName(), c.transport);
        } else {
            EXPECT_EQ(device.GetTransport(), nullptr);
            EXPECT_EQ(device.Open(), ERR_NO_TRANSPORT);
        }

        // The data drive is always component 0, and the four system drives are components 1 to 4
        // with the tags in this order; index 4 is past the end and gives null.
        EXPECT_EQ(device.GetDataDrive()->GetComponentIndex(), 0);
        EXPECT_EQ(device.GetDataDrive()->GetTag(), 0x0A);
        ASSERT_EQ(device.GetSystemDriveCount(), 4);
        const uint8_t tags[] = {0x50, 0x01, 0x00, 0x02};
        for (uint8_t i = 0; i < 4; ++i) {
            EXPECT_EQ(device.GetSystemDrive(i)->GetComponentIndex(), i + 1);
            EXPECT_EQ(device.GetSystemDrive(i)->GetTag(), tags[i]);
        }
        EXPECT_EQ(device.GetSystemDrive(4), nullptr);
        EXPECT_EQ(device.GetChipRevision(), 0);
        EXPECT_EQ(device.GetDriveLetter(), 0);
        // A non-null value that is never dereferenced: it can only read null afterwards if
        // GetCurrentVersions overwrites it.
        CBvVersionInfoPtrArray* list = reinterpret_cast<CBvVersionInfoPtrArray*>(1);
        device.GetCurrentVersions(list);
        EXPECT_EQ(list, nullptr);
    }
}

// Without ASPI the transport object is still built and kept. Construction reports
// ERR_ASPI_MISSING, then each Open fails with ERR_ASPI_NOT_READY, which replaces the device status
// without rebuilding the transport.
TEST(UsbMscDev, AWindows98WithoutAspiKeepsItsTransportAndFailsTheSearchEachTime) {
    bvtest::ScopedWorkDir dir(Name());
    bvtest::ComponentSet().Write({100, 100, 100, 100});
    sim::ScopedPc scope(sim::OsPreset::kWindows98);
    scope.Pc().SetAspi(sim::AspiState::kAbsent);
    bvtest::EngineRig rig;
    CBvUsbMscDev device(&rig.engine);
    EXPECT_EQ(device.GetStatus(), ERR_ASPI_MISSING);
    const CBvScsiDevice* transport = device.GetTransport();
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(device.Open(), ERR_ASPI_NOT_READY);
    EXPECT_EQ(device.Open(), ERR_ASPI_NOT_READY);
    EXPECT_EQ(device.GetStatus(), ERR_ASPI_NOT_READY);
    EXPECT_EQ(device.GetTransport(), transport);
}

// Runs once per preset. Each run writes four component files, lays the player out in the standard
// layout and opens it through the engine. The device pointer is borrowed from the engine, which
// owns it.
class PlayerDevice : public ::testing::TestWithParam<sim::OsPreset> {
protected:
    void SetUp() override {
        rig = std::make_unique<PlayerRig>(GetParam(), Name());
        // These four sizes come back as the wanted sizes of the system drives in the layout test.
        rig->files.Write({40000, 180000, 5000, 3000});
        ASSERT_TRUE(bvtest::Allocate(rig->player, bvtest::StandardLayout({64 * K, 256 * K, 64 * K, 64 * K})));
        ASSERT_EQ(rig->engine.OpenPlayer(), ERR_OK);
        device = rig->engine.GetDevice();
    }
    std::unique_ptr<PlayerRig> rig;
    CBvUsbMscDev* device = nullptr;
};

// Lock and unlock each report two tasks of one step. Unlocking also closes the transport and
// leaves the data drive and every system drive without one.
TEST_P(PlayerDevice, LocksAndUnlocksTheVolumeReportingEachStepThenDetachesTheDrives) {
    EXPECT_EQ(device->LockVolume(), ERR_OK);
    EXPECT_EQ(device->UnlockVolume(), ERR_OK);
    const std::vector<RecordingProgress::Event> expected = {
        RecordingProgress::Task(2, 1),  RecordingProgress::Steps(1), RecordingProgress::Task(3, 1),
        RecordingProgress::Steps(1),    RecordingProgress::Task(45, 1), RecordingProgress::Steps(1),
        RecordingProgress::Task(46, 1), RecordingProgress::Steps(1)};
    EXPECT_EQ(rig->progress.events, expected);
    EXPECT_FALSE(device->GetTransport()->IsOpen());
    EXPECT_EQ(device->GetDataDrive()->GetTransport(), nullptr);
    for (uint8_t i = 0; i < device->GetSystemDriveCount(); ++i)
        EXPECT_EQ(device->GetSystemDrive(i)->GetTransport(), nullptr);
}

// Before any refresh the wanted layout has five entries. The 0x50 system drive comes first and the
// data drive (type 0, size 0) second, then the other system drives in component order with their
// file sizes.
TEST_P(PlayerDevice, BuildsTheWantedLayoutBootManagerFirstThenTheDataDrive) {
    BvLogicalMediaTable wanted;
    ASSERT_EQ(device->BuildWantedLayout(wanted), ERR_OK);
    const struct {
        uint8_t type, tag;
        uint64_t size;
    } expected[] = {{1, 0x50, 40000}, {0, 0x0A, 0}, {1, 0x01, 180000}, {1, 0x00, 5000}, {1, 0x02, 3000}};
    ASSERT_EQ(wanted.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wanted.entries[i].driveType, expected[i].type) << i;
        EXPECT_EQ(wanted.entries[i].driveTag, expected[i].tag) << i;
        EXPECT_EQ(wanted.entries[i].sizeInBytes, expected[i].size) << i;
    }

    // Refreshed, the drives take the player's entries as wanted ones: the data drive's size too.
    ASSERT_EQ(device->RefreshDrives(), ERR_OK);
    // After RefreshDrives the entries carry the player's actual sizes and numbers. The data
    // drive's size is no longer 0, and the fourth system drive is drive 4.
    ASSERT_EQ(device->BuildWantedLayout(wanted), ERR_OK);
    const std::vector<sim::DriveView> drives = rig->player.Drives();
    EXPECT_EQ(wanted.entries[1].sizeInBytes, drives[1].sizeBytes);
    EXPECT_EQ(wanted.entries[1].driveNumber, 1);
    EXPECT_EQ(wanted.entries[2].sizeInBytes, drives[2].sizeBytes);
    EXPECT_EQ(device->GetSystemDrive(3)->GetActualEntry().driveNumber, 4);
}

TEST_P(PlayerDevice, SendsTheWholeMediumCommandsThePlayerActsOn) {
    uint16_t chip = 0;
    EXPECT_EQ(device->GetChipMajorRevId(chip), ERR_OK);
    EXPECT_EQ(chip, rig->player.Identity().chipRevision);

    // A new layout of three drives, then the player's own table read back through the device.
    BvLogicalMediaTable table;
    table.count = 3;
    // A three-drive table of the 0x50 drive at 8 KiB, the data drive with size 0 and the 0x01
    // drive at 16 KiB. The checks below compare tag and size with what the player holds.
    table.entries[0] = {kBvNoDrive, 1, 0x50, 8 * K};
    table.entries[1] = {kBvNoDrive, 0, 0x0A, 0};
    table.entries[2] = {kBvNoDrive, 1, 0x01, 16 * K};
    ASSERT_EQ(device->AllocateLogicalMedia(table), ERR_OK);
    const std::vector<sim::DriveView> drives = rig->player.Drives();
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].tag, 0x50);
    EXPECT_EQ(drives[2].sizeBytes, 16 * K);
    BvLogicalMediaTable read;
    ASSERT_EQ(device->GetLogicalTable(read), ERR_OK);
    ASSERT_EQ(read.count, 3);
    // The table read back through the device must match the player's own view entry by entry:
    // number, type and size.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.entries[i].driveNumber, drives[i].number);
        EXPECT_EQ(read.entries[i].driveType, drives[i].type);
        EXPECT_EQ(read.entries[i].sizeInBytes, drives[i].sizeBytes);
    }

    // After the erase the player's table is unreadable, so reading it through the device must
    // fail.
    EXPECT_EQ(device->EraseLogicalMedia(), ERR_OK);
    EXPECT_FALSE(rig->player.TableReadable());
    EXPECT_NE(device->GetLogicalTable(read), ERR_OK);

    // ChipReset comes last because the player then leaves the bus and no later command could reach
    // it.
    EXPECT_EQ(device->ChipReset(), ERR_OK);
    EXPECT_EQ(rig->player.Presence(), sim::BusPresence::Absent);
}

// Releasing closes the volume and detaches the drives from the transport, but each system drive
// keeps its component, so the upgrade version list is still filled.
TEST_P(PlayerDevice, ReleasingThePlayerClosesTheVolumeAndKeepsTheFiles) {
    rig->engine.ReleasePlayer();
    EXPECT_FALSE(device->GetTransport()->IsOpen());
    EXPECT_EQ(device->GetSystemDrive(0)->GetTransport(), nullptr);
    ASSERT_NE(device->GetSystemDrive(0)->GetComponent(), nullptr);
    CBvVersionInfoPtrArray* list = nullptr;
    device->GetUpgradeVersions(list);
    EXPECT_NE(list, nullptr);
}

// Each PlayerDevice test runs on XP and on 98, so both transports are exercised. The suffix is
// "Windows" plus the preset name, and Name() folds it into the rig's name.
INSTANTIATE_TEST_SUITE_P(Systems, PlayerDevice, ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

}  // namespace
