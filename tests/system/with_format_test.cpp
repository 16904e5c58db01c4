// The update with format on the simulated Windows XP, 2000, 98 and Me: the medium rebuilt to
// the wanted layout, every component written, the data drive formatted as the third-party
// judges accept it, the FAT16 option, a 32 GiB player, a player whose table was unreadable.
#include <gtest/gtest.h>

#include "platform/control_codes.h"
#include "tests/fixtures/table_scsi_device.h"
#include "tests/fixtures/watched_platform.h"
#include "tests/system/run_rig.h"

using namespace bvtest;

namespace {

// A USB driver drive too small for its new image: the layout must be rebuilt.
const std::vector<uint64_t> kTooSmallDrives = {64 * K, 64 * K, 64 * K, 64 * K};

std::vector<uint64_t> WantedSizes() {
    std::vector<uint64_t> sizes;
    for (size_t size : kImageSizes) sizes.push_back((size + kSystemSectorSize - 1) / kSystemSectorSize * kSystemSectorSize);
    return sizes;
}

bool IsNt(sim::OsPreset preset) { return !sim::IsWin9x(preset); }

// The format's tasks: master boot record, hidden track, (NT: the sectors beyond the geometry
// first), boot sector, FAT32's reserved area, both FATs, root directory, (9x: the sectors
// beyond the geometry last).
std::vector<int> FormatCodes(bool nt, bool fat32) {
    std::vector<int> codes = {30, 31};
    if (nt) codes.push_back(31);
    codes.insert(codes.end(), {29, 32});
    if (fat32) codes.insert(codes.end(), {32, 32, 31, 32, 32, 32, 31});
    codes.insert(codes.end(), {34, 35, 44});
    if (!nt) codes.push_back(31);
    return codes;
}

// The codes from the data drive's erase (28) on.
std::vector<int> CodesFromDataErase(const std::vector<Event>& events) {
    const std::vector<int> codes = TaskCodes(events);
    auto at = std::find(codes.begin(), codes.end(), 28);
    return std::vector<int>(at, codes.end());
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class WithFormat : public ::testing::TestWithParam<sim::OsPreset> {};

TEST_P(WithFormat, RebuildsTheLayoutWritesEveryComponentAndFormatsTheDataDrive) {
    RunRig rig(GetParam(), 64 * M);
    rig.PrepareOldPlayer(kTooSmallDrives);
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
    int32_t fits = 1;
    ASSERT_EQ(rig.engine.CanUpdateWithoutFormat(fits), ERR_OK);
    ASSERT_EQ(fits, 0);
    const size_t handles = rig.HandlesBesideTheTransport();
    const size_t commandsBefore = rig.trace.Commands().size();
    rig.progress.events.clear();

    EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);

    // The layout the new firmware wants, in its order: boot manager, data drive, the others.
    const std::vector<uint64_t> wanted = WantedSizes();
    const std::vector<sim::DriveView> drives = rig.player.Drives();
    ASSERT_EQ(drives.size(), 5u);
    const uint8_t tags[] = {0x50, 0x0A, 0x01, 0x00, 0x02};
    const uint64_t sizes[] = {wanted[0], 64 * M - wanted[0] - wanted[1] - wanted[2] - wanted[3], wanted[1], wanted[2],
                              wanted[3]};
    for (size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].tag, tags[i]) << i;
        EXPECT_EQ(drives[i].type, i == 1 ? 0 : 1) << i;
        EXPECT_EQ(drives[i].sizeBytes, sizes[i]) << i;
    }
    rig.ExpectComponentsWritten();
    std::string fatType;
    for (const std::string& failure : rig.JudgeExportedDataDrive(&fatType)) ADD_FAILURE() << failure;
    EXPECT_EQ(fatType, "FAT32");  // a data drive past 32 MiB

    EXPECT_EQ(rig.progress.totalTasks, 29);
    std::vector<Event> expected = LockEvents();
    Append(expected, {RecordingProgress::Task(4, 4), RecordingProgress::Steps(1), RecordingProgress::Steps(1),
                      RecordingProgress::Steps(1)});
    std::vector<uint32_t> chunks;
    for (uint64_t size : wanted) chunks.push_back(ChunksOf(size));
    Append(expected, DownloadEvents(chunks));
    Append(expected, {RecordingProgress::Task(28, 2), RecordingProgress::Steps(1), RecordingProgress::Steps(1)});
    ASSERT_GE(rig.progress.events.size(), expected.size());
    EXPECT_EQ(std::vector<Event>(rig.progress.events.begin(), rig.progress.events.begin() + long(expected.size())),
              expected);

    // Windows 95 and 98 reset the chip afterwards, so the player starts with its new layout; it
    // then leaves the bus, and the volume's unlock after it fails unseen, as Windows answers.
    const std::vector<TracedCommand> commands = rig.trace.Commands();
    std::vector<TracedCommand> resets;
    for (size_t i = commandsBefore; i < commands.size(); ++i)
        if (commands[i].Is(0xC1, 0x31)) resets.push_back(commands[i]);
    if (GetParam() == sim::OsPreset::kWindows98) {
        ASSERT_EQ(resets.size(), 1u);
        EXPECT_TRUE(commands.back().Is(0xC1, 0x31)) << "the reset is the last command";
        EXPECT_EQ(CodesFromDataErase(rig.progress.events), Concat(Concat({28}, FormatCodes(false, true)), {45}));
    } else {
        EXPECT_TRUE(resets.empty());
        EXPECT_EQ(CodesFromDataErase(rig.progress.events),
                  Concat(Concat({28}, FormatCodes(IsNt(GetParam()), true)), {45, 46}));
        EXPECT_EQ(rig.scope.Pc().OpenHandleCount(), handles) << "the volume was left open";
    }
}

TEST_P(WithFormat, HonoursTheFat16Option) {
    RunRig rig(GetParam(), 64 * M);
    Fat16CommandLine fat16;
    rig.engine.SetCommandLine(&fat16);
    RecordingLog log;
    rig.engine.SetLogWriter(&log);
    rig.PrepareOldPlayer(kRoomyDrives);
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
    rig.progress.events.clear();

    EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);

    std::string fatType;
    for (const std::string& failure : rig.JudgeExportedDataDrive(&fatType)) ADD_FAILURE() << failure;
    EXPECT_EQ(fatType, "FAT16");
    EXPECT_TRUE(log.lines.empty()) << "nothing to note when the option is honoured";
    // The formatter's eight tasks, as the engine counts them.
    const std::vector<int> codes = CodesFromDataErase(rig.progress.events);
    ASSERT_GE(codes.size(), 9u);
    EXPECT_EQ(std::vector<int>(codes.begin() + 1, codes.begin() + 9), FormatCodes(IsNt(GetParam()), false));
}

TEST_P(WithFormat, APlayerWhoseTableWasUnreadableIsRebuilt) {
    RunRig rig(GetParam(), 64 * M);
    rig.PrepareOldPlayer(kRoomyDrives);
    std::string error;
    ASSERT_TRUE(rig.player.SetFaultPlan("table-unreadable", &error)) << error;
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_FORMAT_NEEDED);

    EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);

    rig.ExpectComponentsWritten();
    EXPECT_EQ(rig.Drive(0, 0x0A).number, 1);
    std::string fatType;
    for (const std::string& failure : rig.JudgeExportedDataDrive(&fatType)) ADD_FAILURE() << failure;
    EXPECT_EQ(fatType, "FAT32");
}

TEST_P(WithFormat, FormatsADataDriveOfLargerSectors) {
    for (uint32_t sectorSize : {2048u, 4096u}) {
        SCOPED_TRACE(sectorSize);
        RunRig rig(GetParam(), 64 * M, sectorSize);
        RecordingLog log;
        rig.engine.SetLogWriter(&log);
        rig.PrepareOldPlayer(kRoomyDrives);
        ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);
        std::string fatType;
        for (const std::string& failure : rig.JudgeExportedDataDrive(&fatType)) ADD_FAILURE() << failure;
        // 64 MiB in sectors this large are too few for FAT32's clusters; the log says so.
        EXPECT_EQ(fatType, "FAT16");
        EXPECT_EQ(log.lines, (std::vector<std::wstring>{
                                 L"Data drive formatted FAT16 (FAT32 not taken: fewer than 65525 clusters even of 1 sector)"}));
    }
}

// The disk as the format prepares and writes it, watched from the PC's side. A data drive of
// 250007 sectors has 5 sectors beyond its geometry (34 x 129 x 57), so their write shows.
TEST_P(WithFormat, PreparesAndWritesTheDiskAsTheWindowsKindNeeds) {
    uint64_t systemBytes = 0;
    for (uint64_t size : WantedSizes()) systemBytes += size;
    RunRig rig(GetParam(), systemBytes + 250007ull * 512);
    rig.PrepareOldPlayer(kTooSmallDrives);
    // Watched from before the transport exists, so that the ASPI manager it loads is watched too.
    WatchedPlatform watched(rig.scope.Pc());
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
    const size_t start = rig.trace.Commands().size();
    watched.opened.clear();
    watched.controlCodes.clear();
    watched.vwin32Blocks.clear();

    ASSERT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);

    // The format's sector writes by disk sector: master boot record, hidden track, the 5 sectors
    // beyond the geometry (NT: before the volume, on the physical drive), the boot sector at 57.
    std::vector<uint64_t> firstWrites;
    const std::vector<TracedCommand> commands = rig.trace.Commands();
    for (size_t i = start; i < commands.size(); ++i) {
        if (commands[i].cdb[0] != 0x2A) continue;
        const uint64_t lba = commands[i].Be(2, 4);
        if (lba == 1 || lba == 57 || lba == 250002) firstWrites.push_back(lba);
    }
    ASSERT_FALSE(firstWrites.empty());
    if (IsNt(GetParam())) {
        EXPECT_EQ(std::vector<uint64_t>(firstWrites.begin(), firstWrites.begin() + 3), (std::vector<uint64_t>{1, 250002, 57}));
        // The volume is handed back and the physical drive taken, its layout rewritten; then
        // the volume again, which now starts at the partition; finally it is dismounted.
        std::vector<uint32_t> codes;
        for (uint32_t code : watched.controlCodes)
            if (code != platform::kIoctlScsiPassThrough) codes.push_back(code);
        EXPECT_EQ(codes, (std::vector<uint32_t>{platform::kFsctlLockVolume, platform::kFsctlUnlockVolume,
                                                platform::kFsctlLockVolume, platform::kIoctlDiskGetDriveGeometry,
                                                platform::kIoctlDiskDeleteDriveLayout,
                                                platform::kIoctlDiskSetDriveLayout, platform::kFsctlUnlockVolume,
                                                platform::kFsctlLockVolume, platform::kFsctlDismountVolume,
                                                platform::kFsctlUnlockVolume}));
        EXPECT_EQ(watched.opened, (std::vector<std::wstring>{L"\\\\.\\PhysicalDrive0", L"\\\\.\\PhysicalDrive1",
                                                              L"\\\\.\\E:"}));
    } else {
        EXPECT_EQ(std::vector<uint64_t>(firstWrites.begin(), firstWrites.begin() + 2), (std::vector<uint64_t>{1, 57}));
        EXPECT_EQ(firstWrites.back(), 250002u) << "the sectors beyond the geometry come last";
        // VWIN32 (440Dh): the run's lock, the format's lock with permission 4, its release,
        // then the run's unlock, every one of the logical volume by its drive letter (E = 5).
        std::vector<std::string> requests;
        for (const Bytes& block : watched.vwin32Blocks) {
            const uint32_t minor = Le32(block, 8) & 0xFF;
            if (minor != 0x4A && minor != 0x6A) continue;
            EXPECT_EQ(Le32(block, 0), 5u);
            requests.push_back((minor == 0x4A ? "lock " : "unlock ") + std::to_string(Le32(block, 4)));
        }
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 3),
                  (std::vector<std::string>{"lock 0", "lock 4", "unlock 0"}));
    }
    std::string fatType;
    for (const std::string& failure : rig.JudgeExportedDataDrive(&fatType)) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Systems, WithFormat,
                         ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows2000,
                                           sim::OsPreset::kWindows98, sim::OsPreset::kWindowsMe),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

// The data drive's layout (master boot record to the end of the root directory, and what
// follows of the first MiB) in a sparse file of the drive's full size: what an export of a drive
// too large to copy whole shows the judges.
std::string ExportDataDriveLayout(const RunRig& rig) {
    const std::string image = TestName("layout") + ".img";
    const sim::DriveView data = rig.Drive(0, 0x0A);
    const std::vector<uint8_t> head = rig.DriveBytes(data, 64 * K);
    const uint32_t partition = LeAt(head, 0x1C6, 4);
    const std::vector<uint8_t> boot = rig.DriveBytes(data, (partition + 1) * 512ull);
    const uint32_t fatSize = LeAt(boot, partition * 512 + 0x24, 4);
    const uint64_t layoutBytes =
        (partition + LeAt(boot, partition * 512 + 0x0E, 2) + 2ull * fatSize + boot[partition * 512 + 0x0D]) * 512;
    std::FILE* f = std::fopen(image.c_str(), "wb");
    std::vector<uint8_t> chunk(1 << 20);
    for (uint64_t offset = 0; f && offset < layoutBytes; offset += chunk.size()) {
        EXPECT_TRUE(rig.player.ReadDrive(data.number, offset, chunk.data(), chunk.size()));
        EXPECT_EQ(std::fwrite(chunk.data(), 1, chunk.size(), f), chunk.size());
    }
    if (f) std::fclose(f);
    EXPECT_TRUE(Shell("truncate -s " + std::to_string(data.sizeBytes) + " " + image).Ok());
    return image;
}

TEST(WithFormatLarge, AThirtyTwoGibPlayerGetsFat32) {
    RunRig rig(sim::OsPreset::kWindowsXp, 32ull * 1024 * M);
    rig.PrepareOldPlayer(kTooSmallDrives);
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
    ASSERT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);

    rig.ExpectComponentsWritten();
    const sim::DriveView data = rig.Drive(0, 0x0A);
    const std::string image = ExportDataDriveLayout(rig);
    FatDiskJudge judge(image, data.sectorSize, data.sizeBytes / data.sectorSize);
    for (const std::string& failure : judge.Judge()) ADD_FAILURE() << failure;
    EXPECT_EQ(judge.FatType(), "FAT32");
    EXPECT_EQ(judge.SectorsPerCluster(), 32u);  // the cluster-size table's row up to 32 GiB
    std::remove(image.c_str());
}

TEST(WithFormatLarge, AFat16OptionThatCannotBeHonouredIsLogged) {
    // 4 GiB: more clusters than FAT16 can count, even at the largest cluster readers take.
    RunRig rig(sim::OsPreset::kWindowsXp, 4ull * 1024 * M);
    Fat16CommandLine fat16;
    rig.engine.SetCommandLine(&fat16);
    RecordingLog log;
    rig.engine.SetLogWriter(&log);
    rig.PrepareOldPlayer(kRoomyDrives);
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
    ASSERT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);

    const sim::DriveView data = rig.Drive(0, 0x0A);
    const std::string image = ExportDataDriveLayout(rig);
    FatDiskJudge judge(image, data.sectorSize, data.sizeBytes / data.sectorSize);
    for (const std::string& failure : judge.Judge()) ADD_FAILURE() << failure;
    EXPECT_EQ(judge.FatType(), "FAT32");
    std::remove(image.c_str());
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{
                             L"Data drive formatted FAT32 (FAT16 not taken: more than 65524 clusters even of 32 KiB)"}));
}

}  // namespace
