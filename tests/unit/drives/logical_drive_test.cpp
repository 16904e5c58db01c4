// The logical drives on a simulated Windows XP and 98 with the emulated player: how a system
// drive is written and read back in chunks, checked against the commands the player received
// (the simulated PC's trace) and against what the player holds, never against the updater's
// own arithmetic.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/error_record.h"
#include "device/usb_msc_dev.h"
#include "drives/data_drive.h"
#include "drives/system_drive.h"
#include "engine/updater.h"
#include "tests/fixtures/player_rig.h"
#include "tests/fixtures/table_scsi_device.h"

using bvtest::PlayerRig;
using bvtest::RecordingProgress;
using bvtest::TracedCommand;

namespace {

constexpr uint64_t K = 1024;
constexpr uint8_t kUsbDriveNumber = 2;  // component 2 (tag 0x01) in the standard layout
constexpr int kUsbWriteTask = 17 + 2;

std::string Name(const std::string& prefix) {
    std::string name = prefix + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

struct Chunk {
    uint64_t first;
    uint64_t count;
    uint64_t bytes;
    bool operator==(const Chunk& o) const { return first == o.first && count == o.count && bytes == o.bytes; }
};
std::ostream& operator<<(std::ostream& out, const Chunk& c) {
    return out << "{" << c.first << ", " << c.count << ", " << c.bytes << "}";
}

// The sector commands (C0 13 read, C1 23 write) the player received for the USB driver's drive.
std::vector<Chunk> SectorCommands(const PlayerRig& rig, uint8_t op, uint8_t fn) {
    std::vector<Chunk> chunks;
    for (const TracedCommand& command : rig.trace.Commands(op, fn)) {
        if (command.cdb[2] != kUsbDriveNumber) continue;
        EXPECT_EQ(command.outcome, "good");
        chunks.push_back({command.Be(3, 8), command.Be(11, 4), command.length});
    }
    return chunks;
}

// What the player holds on the drive, from its own record.
std::vector<uint8_t> DriveContents(const PlayerRig& rig, uint64_t size) {
    std::vector<uint8_t> contents(size);
    EXPECT_TRUE(rig.player.ReadDrive(kUsbDriveNumber, 0, contents.data(), contents.size()));
    return contents;
}

class SystemDriveImage : public ::testing::TestWithParam<sim::OsPreset> {
protected:
    // A player whose USB driver drive has `driveSize` bytes in sectors of `sectorSize`, opened
    // and refreshed as the download does it, so that the drive is written over its whole size.
    std::unique_ptr<PlayerRig> Prepare(uint32_t sectorSize, uint64_t driveSize, size_t imageSize,
                                       uint64_t capacity = 256 * K * K) {
        sim::PlayerConfig config;
        config.systemSectorSize = sectorSize;
        config.capacityBytes = capacity;
        auto rig = std::make_unique<PlayerRig>(GetParam(), Name("drive"), config);
        rig->files.Write({4 * K, imageSize, 4 * K, 4 * K});
        EXPECT_TRUE(bvtest::Allocate(rig->player, bvtest::StandardLayout({64 * K, driveSize, 64 * K, 64 * K})));
        EXPECT_EQ(rig->engine.OpenPlayer(), ERR_OK);
        EXPECT_EQ(rig->engine.GetDevice()->RefreshDrives(), ERR_OK);
        return rig;
    }
    static CBvSystemDrive& UsbDrive(PlayerRig& rig) { return *rig.engine.GetDevice()->GetSystemDrive(1); }
    static void Plan(PlayerRig& rig, const std::string& plan) {
        std::string error;
        ASSERT_TRUE(rig.player.SetFaultPlan(plan, &error)) << error;
    }
};

TEST_P(SystemDriveImage, IsWrittenInChunksOfAtMost64KiBWithPaddingToTheDrivesEnd) {
    const struct {
        const char* label;
        uint32_t sectorSize;
        uint64_t driveSize;  // as allocated; the player rounds it up to whole sectors
        size_t imageSize;
        std::vector<Chunk> chunks;
    } cases[] = {
        // 200000 bytes are 391 sectors: three chunks of 128 sectors and a rest of 7.
        {"512 / 200000", 512, 200000, 150000,
         {{0, 128, 65536}, {128, 128, 65536}, {256, 128, 65536}, {384, 7, 3584}}},
        {"2048 / 65536", 2048, 65536, 60000, {{0, 32, 65536}}},
        {"131072 / 3 sectors", 131072, 3 * 131072, 200000, {{0, 1, 131072}, {1, 1, 131072}, {2, 1, 131072}}},
        {"size 0", 2048, 0, 1000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto rig = Prepare(c.sectorSize, c.driveSize, c.imageSize);
        uint32_t chunks = 99;
        ASSERT_EQ(UsbDrive(*rig).WriteImage(chunks), ERR_OK);
        EXPECT_EQ(chunks, c.chunks.size());
        EXPECT_EQ(SectorCommands(*rig, 0xC1, 0x23), c.chunks);

        // Task 17 + component index with the chunk count, then one step per chunk.
        std::vector<RecordingProgress::Event> expected = {RecordingProgress::Task(kUsbWriteTask, int(c.chunks.size()))};
        expected.insert(expected.end(), c.chunks.size(), RecordingProgress::Steps(1));
        EXPECT_EQ(rig->progress.events, expected);

        // The versions go first, the image after them, 0xFF up to the drive's end.
        const std::vector<TracedCommand> all = rig->trace.Commands();
        std::vector<std::string> order;
        for (const TracedCommand& command : all)
            if (command.cdb[0] == 0xC1) order.push_back(command.Is(0xC1, 0x20) ? "version " + std::to_string(command.cdb[3]) : "sectors");
        ASSERT_GE(order.size(), 2u);
        EXPECT_EQ(order[0], "version 8");
        EXPECT_EQ(order[1], "version 7");
        const sim::DriveView drive = rig->player.Drives()[kUsbDriveNumber];
        EXPECT_EQ(drive.productVersion[2], 2);  // product 1.2.2, component 2.0.2 from usbmsc.sb
        EXPECT_EQ(drive.componentVersion[0], 2);
        std::vector<uint8_t> expectedContents = rig->files.images[2];
        expectedContents.resize(drive.sizeBytes, 0xFF);
        EXPECT_TRUE(DriveContents(*rig, drive.sizeBytes) == expectedContents);
    }
}

TEST_P(SystemDriveImage, IsReadBackChunkByChunkAsItWasWritten) {
    auto rig = Prepare(512, 200000, 150000);
    uint32_t chunks = 0;
    ASSERT_EQ(UsbDrive(*rig).WriteImage(chunks), ERR_OK);
    rig->progress.events.clear();
    EXPECT_EQ(UsbDrive(*rig).VerifyImage(), ERR_OK);
    EXPECT_EQ(SectorCommands(*rig, 0xC0, 0x13), SectorCommands(*rig, 0xC1, 0x23));
    // Steps only: the caller announces the verification task.
    EXPECT_EQ(rig->progress.events, std::vector<RecordingProgress::Event>(4, RecordingProgress::Steps(1)));
}

TEST_P(SystemDriveImage, AMismatchInTheLastPartialChunkFailsTheVerification) {
    auto rig = Prepare(512, 200000, 150000);
    uint32_t chunks = 0;
    ASSERT_EQ(UsbDrive(*rig).WriteImage(chunks), ERR_OK);
    // The fourth read of the drive (its 7-sector rest) arrives with one bit inverted.
    Plan(*rig, "flip op=0xC0 fn=0x13 drive=2 nth=4 byte=3000 bit=5");
    rig->progress.events.clear();
    EXPECT_EQ(UsbDrive(*rig).VerifyImage(), ERR_VERIFY);
    EXPECT_EQ(SectorCommands(*rig, 0xC0, 0x13).size(), 4u);
    EXPECT_EQ(rig->progress.events, std::vector<RecordingProgress::Event>(3, RecordingProgress::Steps(1)));
}

TEST_P(SystemDriveImage, ADriveWithMoreSectorsThanA32BitCountIsRefusedBeforeAnythingIsWritten) {
    // One-byte sectors: a drive of 4 GiB and 2 KiB has 2^32 + 2048 sectors, of which the low 32
    // bits would have written the first 2048 bytes only.
    const uint64_t driveSize = (uint64_t{1} << 32) + 2048;
    auto rig = Prepare(1, driveSize, 3000, 8 * K * K * K);
    ASSERT_EQ(rig->player.Drives()[kUsbDriveNumber].sizeBytes, driveSize);
    uint32_t chunks = 99;
    EXPECT_EQ(UsbDrive(*rig).WriteImage(chunks), ERR_DATA_TOO_LARGE);
    EXPECT_EQ(chunks, 0u);
    EXPECT_EQ(UsbDrive(*rig).VerifyImage(), ERR_DATA_TOO_LARGE);

    for (const TracedCommand& command : rig->trace.Commands()) {
        EXPECT_NE(command.cdb[0], 0xC1) << "the player was changed";
        EXPECT_FALSE(command.Is(0xC0, 0x13)) << "the drive was read";
    }
    EXPECT_TRUE(rig->progress.events.empty());
    EXPECT_EQ(rig->Record().GetStatus(), ERR_DATA_TOO_LARGE);
    EXPECT_EQ(rig->Record().GetObjectName(), "CBvSystemDrive");
    EXPECT_EQ(rig->Record().GetComponentIndex(), 2);
}

TEST_P(SystemDriveImage, EraseLeavesTheDriveErasedOnThePlayer) {
    auto rig = Prepare(2048, 64 * K, 60000);
    uint32_t chunks = 0;
    ASSERT_EQ(UsbDrive(*rig).WriteImage(chunks), ERR_OK);
    uint32_t sectorSize = 0;
    EXPECT_EQ(UsbDrive(*rig).GetSectorSize(sectorSize), ERR_OK);
    EXPECT_EQ(sectorSize, 2048u);
    EXPECT_EQ(UsbDrive(*rig).Erase(), ERR_OK);
    const sim::DriveView drive = rig->player.Drives()[kUsbDriveNumber];
    EXPECT_EQ(drive.componentVersion[0], 0);
    EXPECT_TRUE(DriveContents(*rig, drive.sizeBytes) == std::vector<uint8_t>(drive.sizeBytes, 0xFF));
    const std::vector<TracedCommand> erases = rig->trace.Commands(0xC1, 0x2F);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(erases[0].cdb[2], kUsbDriveNumber);
}

TEST_P(SystemDriveImage, TheDataDriveReachesTheVolumeThroughTheTransport) {
    auto rig = Prepare(2048, 64 * K, 1000);
    CBvDataDrive& data = *rig->engine.GetDevice()->GetDataDrive();
    uint32_t capacity[2] = {};
    ASSERT_EQ(data.GetCapacity(capacity), ERR_OK);
    const sim::DriveView drive = rig->player.Drives()[1];
    EXPECT_EQ(uint64_t{capacity[0]} + 1, drive.sizeBytes / 512);
    EXPECT_EQ(capacity[1], 512u);

    CBvByteArray written(1024);
    for (uint32_t i = 0; i < 1024; ++i) written.SetAt(i, static_cast<uint8_t>(i * 13));
    ASSERT_EQ(data.WriteSectors(written, 2, 5, 512), ERR_OK);
    const std::vector<uint8_t> raw = bvtest::ReadDataSectors(rig->player, 5, 2);
    EXPECT_TRUE(raw == bvtest::ToBytes(written));
    CBvByteArray read(1024);
    ASSERT_EQ(data.ReadSectors(read, 2, 5, 512), ERR_OK);
    EXPECT_TRUE(read.IsEqual(written));
}

INSTANTIATE_TEST_SUITE_P(Systems, SystemDriveImage,
                         ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

TEST(LogicalDrive, FitsWhenTheWantedSizeIsNotGreater) {
    const struct {
        uint64_t wanted, actual;
        int32_t fits;
    } cases[] = {{100, 100, 1}, {101, 100, 0}, {0, 0, 1}, {99, 100, 1}};
    for (const auto& c : cases) {
        CBvDataDrive drive;
        BvLogicalMediaEntry wanted, actual;
        wanted.sizeInBytes = c.wanted;
        actual.sizeInBytes = c.actual;
        drive.SetWantedEntry(&wanted);
        drive.SetActualEntry(&actual);
        int32_t answer = -1;
        EXPECT_EQ(drive.Fits(answer), ERR_OK);
        EXPECT_EQ(answer, c.fits) << c.wanted << " in " << c.actual;
        EXPECT_EQ(drive.FitsEntry(wanted), c.fits == 1);
    }
}

TEST(LogicalDrive, StartsAsNoDriveAndIgnoresNullEntries) {
    CBvSystemDrive system;
    CBvDataDrive data;
    EXPECT_EQ(system.GetObjectName(), "CBvSystemDrive");
    EXPECT_EQ(data.GetObjectName(), "CBvDataDrive");
    for (const CBvLogicalDrive* drive : {static_cast<CBvLogicalDrive*>(&system), static_cast<CBvLogicalDrive*>(&data)}) {
        EXPECT_EQ(drive->GetComponentIndex(), 0);
        EXPECT_EQ(drive->GetActualEntry().driveNumber, kBvNoDrive);
        EXPECT_EQ(drive->GetActualEntry().sizeInBytes, 0u);
        EXPECT_EQ(drive->GetKnownSectorSize(), 0u);
    }
    BvLogicalMediaEntry wanted;
    system.GetWantedEntry(&wanted);
    EXPECT_EQ(wanted.driveType, kBvSystemDrive);
    data.GetWantedEntry(&wanted);
    EXPECT_EQ(wanted.driveType, kBvDataDrive);
    EXPECT_EQ(data.GetWantedEntry(nullptr), ERR_OK);

    BvLogicalMediaEntry entry;
    entry.driveNumber = 3;
    system.SetActualEntry(&entry);
    system.SetActualEntry(nullptr);
    EXPECT_EQ(system.GetActualEntry().driveNumber, 3);
    system.SetTag(0x50);
    EXPECT_EQ(system.GetTag(), 0x50);
}

TEST(LogicalDrive, ADetachedDriveSendsNothing) {
    CBvSystemDrive system;
    CBvDataDrive data;
    uint32_t sectorSize = 0;
    CBvByteArray block(512);
    CBvVersionInfo version;
    uint32_t capacity[2] = {};
    EXPECT_EQ(system.GetSectorSize(sectorSize), ERR_NO_TRANSPORT);
    EXPECT_EQ(system.Erase(), ERR_NO_TRANSPORT);
    EXPECT_EQ(system.WriteSectors(0, 1, block), ERR_NO_TRANSPORT);
    EXPECT_EQ(system.ReadSectors(0, 1, block), ERR_NO_TRANSPORT);
    EXPECT_EQ(system.GetCurrentComponentVersion(version), ERR_NO_TRANSPORT);
    EXPECT_EQ(system.SetProductVersionInfo(version), ERR_NO_TRANSPORT);
    EXPECT_EQ(data.WriteSectors(block, 1, 0, 512), ERR_NO_TRANSPORT);
    EXPECT_EQ(data.ReadSectors(block, 1, 0, 512), ERR_NO_TRANSPORT);
    EXPECT_EQ(data.GetCapacity(capacity), ERR_NO_TRANSPORT);
    // Without a loaded file there is nothing to write: not even padding goes out.
    uint32_t chunks = 7;
    EXPECT_EQ(system.WriteImage(chunks), ERR_FILE_OPEN);
    EXPECT_EQ(chunks, 0u);
}

TEST(LogicalDrive, ASectorSizeOfZeroIsRefusedBeforeAnythingIsWritten) {
    // No emulated player answers 0; the updater's own stand-in transport does.
    bvtest::ScopedWorkDir dir("drive_zero_sector_size");
    sim::ScopedPc pc;  // the program's folder is the work folder, which holds the component file
    bvtest::WriteComponentFile("usbmsc.sb", {1, 2, 3}, {4, 5, 6}, bvtest::PatternImage(5000, 1));
    bvtest::EngineRig rig;
    bvtest::TableScsiDevice transport(&rig.engine);
    transport.Answer(bvtest::Cdb16({0xC0, 0x12, 0x04, 0x00}), {0, 0, 0, 0});
    CBvSystemDrive drive;
    drive.SetComponentIndex(2);
    BvLogicalMediaEntry entry;
    entry.driveNumber = 4;
    entry.driveType = kBvSystemDrive;
    entry.sizeInBytes = 65536;
    ASSERT_EQ(drive.Attach(&transport, &rig.engine, &entry), ERR_OK);
    uint32_t chunks = 7;
    EXPECT_EQ(drive.WriteImage(chunks), ERR_READ);
    ASSERT_EQ(transport.Calls().size(), 1u);  // the drive information request only
    EXPECT_EQ(rig.Record().GetStatus(), ERR_READ);
    EXPECT_EQ(rig.Record().GetComponentIndex(), 2);
}

}  // namespace
