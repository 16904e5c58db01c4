// The update runs when something fails, on the simulated Windows XP, 2000 and 98: the exact
// tasks reported, what reached the player, the versions read back after a failed write, and
// the volume unlocked and closed after any failure past the lock, never after a failed lock.
#include <gtest/gtest.h>

#include "app/error_record.h"
#include "tests/system/run_rig.h"

using namespace bvtest;

namespace {

std::string Plan(const std::string& format, int drive) {
    char text[128];
    std::snprintf(text, sizeof text, format.c_str(), drive);
    return text;
}

void SetPlan(RunRig& rig, const std::string& plan) {
    std::string error;
    ASSERT_TRUE(rig.player.SetFaultPlan(plan, &error)) << error;
}

// Index of the first command of the kind at or after `from`; the end when there is none.
size_t FirstOf(const std::vector<TracedCommand>& commands, size_t from, uint8_t op, uint8_t fn, int drive = -1) {
    for (size_t i = from; i < commands.size(); ++i)
        if (commands[i].Is(op, fn) && (drive < 0 || commands[i].cdb[2] == drive)) return i;
    return commands.size();
}
size_t LastOf(const std::vector<TracedCommand>& commands, size_t from, uint8_t op, uint8_t fn, int drive = -1) {
    size_t last = commands.size();
    for (size_t i = from; i < commands.size(); ++i)
        if (commands[i].Is(op, fn) && (drive < 0 || commands[i].cdb[2] == drive)) last = i;
    return last;
}

std::vector<uint32_t> RoomyChunks() {
    std::vector<uint32_t> chunks;
    for (uint64_t size : kRoomyDrives) chunks.push_back(ChunksOf(size));
    return chunks;
}

// Up to the verification task: lock, the table, and every component erased and written.
std::vector<Event> EventsUpToVerification(const std::vector<uint32_t>& chunks) {
    std::vector<Event> events = LockEvents();
    std::vector<Event> download = DownloadEvents(chunks);
    uint32_t total = 0;
    for (uint32_t c : chunks) total += c;
    download.resize(download.size() - total);  // the verification's steps
    Append(events, download);
    return events;
}

class RunFaults : public ::testing::TestWithParam<sim::OsPreset> {
protected:
    std::unique_ptr<RunRig> OpenedRig() {
        auto rig = std::make_unique<RunRig>(GetParam());
        rig->PrepareOldPlayer(kRoomyDrives);
        EXPECT_EQ(rig->engine.OpenPlayer(), ERR_OK);
        handles = rig->HandlesBesideTheTransport();
        start = rig->trace.Commands().size();
        rig->progress.events.clear();
        return rig;
    }
    size_t handles = 0;
    size_t start = 0;
};

TEST_P(RunFaults, AVerifyMismatchInTheThirdComponentComesAfterEveryWriteAndTheVersions) {
    auto rig = OpenedRig();
    SetPlan(*rig, Plan("flip op=0xC0 fn=0x13 drive=%d byte=100 bit=2", DriveNumberOf(3)));

    EXPECT_EQ(rig->engine.UpdateKeepData(), ERR_VERIFY);

    const std::vector<uint32_t> chunks = RoomyChunks();
    std::vector<Event> expected = EventsUpToVerification(chunks);
    AppendSteps(expected, chunks[0] + chunks[1]);  // components 1 and 2 compared whole
    Append(expected, UnlockEvents());
    EXPECT_EQ(rig->progress.events, expected);

    const std::vector<TracedCommand> commands = rig->trace.Commands();
    const size_t firstRead = FirstOf(commands, start, 0xC0, 0x13);
    ASSERT_LT(firstRead, commands.size());
    for (int index = 1; index <= 4; ++index)
        EXPECT_LT(LastOf(commands, start, 0xC1, 0x23, DriveNumberOf(index)), firstRead) << index;
    // The versions were read back between the last write and the first read-back.
    const size_t versionRead = LastOf(commands, start, 0xC0, 0x12, DriveNumberOf(4));
    EXPECT_GT(versionRead, LastOf(commands, start, 0xC1, 0x23));
    EXPECT_LT(versionRead, firstRead);
    // Nothing of component 4 was read back; what the player stores is right all the same.
    EXPECT_EQ(FirstOf(commands, start, 0xC0, 0x13, DriveNumberOf(4)), commands.size());
    rig->ExpectComponentsWritten();
    EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles);
}

TEST_P(RunFaults, ABitFlippedInTheReadBackOfAnyComponentFailsTheRun) {
    const std::vector<uint32_t> chunks = RoomyChunks();
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE("component " + std::to_string(index));
        auto rig = OpenedRig();
        // In the component's last chunk, its last byte's top bit.
        const uint32_t lastChunkBytes =
            static_cast<uint32_t>(kRoomyDrives[index - 1] - (chunks[index - 1] - 1) * 65536ull);
        char plan[128];
        std::snprintf(plan, sizeof plan, "flip op=0xC0 fn=0x13 drive=%d nth=%u byte=%u bit=7", DriveNumberOf(index),
                      chunks[index - 1], lastChunkBytes - 1);
        SetPlan(*rig, plan);

        EXPECT_EQ(rig->engine.UpdateKeepData(), ERR_VERIFY);

        uint32_t compared = 0;
        for (int i = 1; i < index; ++i) compared += chunks[i - 1];
        compared += chunks[index - 1] - 1;
        std::vector<Event> expected = EventsUpToVerification(chunks);
        AppendSteps(expected, compared);
        Append(expected, UnlockEvents());
        EXPECT_EQ(rig->progress.events, expected);
        const std::vector<TracedCommand> commands = rig->trace.Commands();
        for (int later = index + 1; later <= 4; ++later)
            EXPECT_EQ(FirstOf(commands, start, 0xC0, 0x13, DriveNumberOf(later)), commands.size()) << later;
    }
}

TEST_P(RunFaults, AnEraseFailureOfTheSecondDriveSkipsTheRestButReadsTheVersions) {
    auto rig = OpenedRig();
    SetPlan(*rig, Plan("fail op=0xC1 fn=0x2F drive=%d code=0x0501", DriveNumberOf(2)));

    EXPECT_EQ(rig->engine.UpdateKeepData(), ERR_SCSI_COMMAND);

    const std::vector<uint32_t> chunks = RoomyChunks();
    std::vector<Event> expected = LockEvents();
    Append(expected, {RecordingProgress::Steps(1), RecordingProgress::Task(7, 1), RecordingProgress::Steps(1),
                      RecordingProgress::Task(18, int(chunks[0]))});
    AppendSteps(expected, chunks[0]);
    Append(expected, {RecordingProgress::Task(8, 1), RecordingProgress::Steps(1)});
    Append(expected, UnlockEvents());
    EXPECT_EQ(rig->progress.events, expected);

    const std::vector<TracedCommand> commands = rig->trace.Commands();
    const size_t failedErase = FirstOf(commands, start, 0xC1, 0x2F, DriveNumberOf(2));
    ASSERT_LT(failedErase, commands.size());
    EXPECT_NE(commands[failedErase].outcome, "good");
    for (int index = 2; index <= 4; ++index) {
        EXPECT_EQ(FirstOf(commands, start, 0xC1, 0x23, DriveNumberOf(index)), commands.size()) << index;
        if (index > 2) {
            EXPECT_EQ(FirstOf(commands, start, 0xC1, 0x2F, DriveNumberOf(index)), commands.size()) << index;
        }
    }
    EXPECT_GT(LastOf(commands, start, 0xC0, 0x12), failedErase) << "the versions were not read back";
    EXPECT_EQ(FirstOf(commands, start, 0xC0, 0x13), commands.size()) << "something was verified";
    // The message can tell what the player said.
    EXPECT_EQ(rig->Record().GetDetailText(), DeviceTextResource::kKnownText);
    // Component 1 holds its new version, the others what they held.
    CBvVersionInfoPtrArray *current = nullptr, *upgrade = nullptr;
    ASSERT_EQ(rig->engine.GetVersionLists(current, upgrade), ERR_OK);
    EXPECT_EQ((*current->ElementPtr(0))->ToText(), Text(ComponentSet::Component(1)));
    EXPECT_EQ((*current->ElementPtr(2))->ToText(), Text(Version{DriveNumberOf(3), 9, 0}));
    EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles);
}

TEST_P(RunFaults, ALockFailureEndsEitherRunAtOnce) {
    for (bool format : {false, true}) {
        SCOPED_TRACE(format ? "with format" : "keeping data");
        auto rig = OpenedRig();
        rig->scope.Pc().SetVolumeBusy('E', true);

        EXPECT_EQ(format ? rig->engine.UpdateWithFormat() : rig->engine.UpdateKeepData(), ERR_LOCK);

        EXPECT_EQ(rig->progress.totalTasks, format ? 29 : 14);
        EXPECT_EQ(rig->progress.events, LockEvents()) << "no unlock after a failed lock";
        const std::vector<TracedCommand> commands = rig->trace.Commands();
        for (size_t i = start; i < commands.size(); ++i) EXPECT_NE(commands[i].cdb[0], 0xC1) << "a change was sent";
    }
}

TEST_P(RunFaults, AWriteFailureStillReadsTheVersionsAndUnlocks) {
    auto rig = OpenedRig();
    SetPlan(*rig, Plan("fail op=0xC1 fn=0x23 drive=%d code=0x0501", DriveNumberOf(3)));

    EXPECT_EQ(rig->engine.UpdateKeepData(), ERR_SCSI_COMMAND);

    const std::vector<TracedCommand> commands = rig->trace.Commands();
    const size_t failedWrite = FirstOf(commands, start, 0xC1, 0x23, DriveNumberOf(3));
    EXPECT_GT(LastOf(commands, start, 0xC0, 0x12), failedWrite);
    EXPECT_EQ(FirstOf(commands, start, 0xC1, 0x2F, DriveNumberOf(4)), commands.size());
    const std::vector<int> codes = TaskCodes(rig->progress.events);
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()), (std::vector<int>{20, 45, 46}));
    EXPECT_EQ(rig->scope.Pc().OpenHandleCount(), handles);
}

INSTANTIATE_TEST_SUITE_P(Systems, RunFaults,
                         ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows2000,
                                           sim::OsPreset::kWindows98),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

// A clean update with format of the standard player, to tell from the disk's side which of
// the run's sector commands wrote or read a given sector.
class CleanFormatRun {
public:
    explicit CleanFormatRun(sim::OsPreset preset) {
        RunRig rig(preset);
        rig.PrepareOldPlayer(kRoomyDrives);
        EXPECT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        const size_t start = rig.trace.Commands().size();
        EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_OK);
        const std::vector<TracedCommand> commands = rig.trace.Commands();
        m_commands.assign(commands.begin() + long(start), commands.end());
        const std::vector<uint8_t> head = rig.DriveBytes(rig.Drive(0, 0x0A), 64 * K);
        const uint32_t partition = LeAt(head, 0x1C6, 4);
        const std::vector<uint8_t> boot(head.begin() + partition * 512, head.begin() + partition * 512 + 512);
        const uint32_t fatSize = LeAt(boot, 0x16, 2) ? LeAt(boot, 0x16, 2) : LeAt(boot, 0x24, 4);
        m_secondFat = partition + LeAt(boot, 0x0E, 2) + fatSize;
        m_partition = partition;
    }

    // Which command of opcode `op` (counted from 1, as a fault plan's nth) first addressed `lba`.
    uint32_t NthAt(uint8_t op, uint64_t lba) const {
        uint32_t n = 0;
        for (const TracedCommand& command : m_commands) {
            if (command.cdb[0] != op) continue;
            ++n;
            if (command.Be(2, 4) == lba) return n;
        }
        ADD_FAILURE() << "no command " << int(op) << " at sector " << lba;
        return 0;
    }
    uint64_t SecondFatLba() const { return m_secondFat; }
    uint32_t PartitionStart() const { return m_partition; }

    // The nth READ(10) that read the disk's first sector when Windows mounted the volume
    // opened again on the new partition: the last one before the boot sector's write.
    uint32_t NthMountRead() const {
        uint32_t n = 0, mountRead = 0;
        for (const TracedCommand& command : m_commands) {
            if (command.cdb[0] == 0x2A && command.Be(2, 4) == m_partition) return mountRead;
            if (command.cdb[0] != 0x28) continue;
            ++n;
            if (command.Be(2, 4) == 0) mountRead = n;
        }
        ADD_FAILURE() << "no boot sector write at sector " << m_partition;
        return 0;
    }

private:
    std::vector<TracedCommand> m_commands;
    uint64_t m_secondFat = 0;
    uint32_t m_partition = 0;
};

// When Windows cannot read the new partition table as it mounts the volume opened again, the
// volume still starts at the disk's first sector; a boot sector written there would replace
// the master boot record, and the data drive would mount nowhere. The format is refused.
TEST(FormatFaults, AVolumeMountedWithoutTheNewPartitionIsNotFormattedOverTheTable) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows2000}) {
        SCOPED_TRACE(sim::PresetName(preset));
        const CleanFormatRun clean(preset);
        const uint32_t nth = clean.NthMountRead();
        ASSERT_GT(nth, 0u);
        RunRig rig(preset);
        rig.PrepareOldPlayer(kRoomyDrives);
        ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        const size_t handles = rig.HandlesBesideTheTransport();
        SetPlan(rig, "fail op=0x28 nth=" + std::to_string(nth) + " transport");

        EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_VERIFY);

        const std::vector<uint8_t> mbr = rig.DriveBytes(rig.Drive(0, 0x0A), 512);
        EXPECT_EQ(LeAt(mbr, 0x1C6, 4), clean.PartitionStart()) << "the master boot record was written over";
        EXPECT_EQ(LeAt(mbr, 0x1FE, 2), 0xAA55u);
        EXPECT_EQ(rig.scope.Pc().OpenHandleCount(), handles);
    }
}

// Every failure past the lock of an update with format ends with the volume unlocked and
// closed (Windows 2000/XP: Windows 98 resets the chip first, see below).
TEST(FormatFaults, EveryFailurePastTheLockEndsUnlockedAndClosed) {
    // Sector commands of the format are picked by what they address: sector 1, the first of the
    // hidden track, whose write and read-back follow the master boot record's.
    const struct {
        const char* label;
        const char* plan;  // %u: the nth command of opcode `op` at sector 1
        uint8_t op;
        int32_t status;
    } cases[] = {
        {"erase of the medium", "fail op=0xC1 fn=0x07 code=0x0601", 0, ERR_SCSI_COMMAND},
        {"allocation", "fail op=0xC1 fn=0x06 code=0x0203", 0, ERR_SCSI_COMMAND},
        {"table read again", "fail op=0xC0 fn=0x05 code=0x0201", 0, ERR_SCSI_COMMAND},
        {"a component's write", "fail op=0xC1 fn=0x23 drive=3 code=0x0501", 0, ERR_SCSI_COMMAND},
        {"a component's read-back", "flip op=0xC0 fn=0x13 drive=4", 0, ERR_VERIFY},
        {"erase of the data drive", "fail op=0xC1 fn=0x2F drive=1 code=0x0501", 0, ERR_SCSI_COMMAND},
        // A pass-through request that the system itself fails is a disk control failure.
        {"capacity of the data drive", "fail op=0x25 transport", 0, ERR_DISK_CONTROL},
        {"a sector write of the format", "fail op=0x2A nth=%u transport", 0x2A, ERR_WRITE},
        {"a sector read of the format", "fail op=0x28 nth=%u transport", 0x28, ERR_READ},
        {"the format's read-back", "flip op=0x28 nth=%u byte=3", 0x28, ERR_VERIFY},
    };
    for (sim::OsPreset preset : {sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows2000}) {
        const CleanFormatRun clean(preset);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(sim::PresetName(preset)) + ": " + c.label);
            RunRig rig(preset);
            rig.PrepareOldPlayer(kRoomyDrives);
            ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
            const size_t handles = rig.HandlesBesideTheTransport();
            char plan[128];
            std::snprintf(plan, sizeof plan, c.plan, c.op ? clean.NthAt(c.op, 1) : 0);
            SetPlan(rig, plan);
            rig.progress.events.clear();

            EXPECT_EQ(rig.engine.UpdateWithFormat(), c.status);

            const std::vector<int> codes = TaskCodes(rig.progress.events);
            ASSERT_GE(codes.size(), 2u);
            EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{45, 46}));
            EXPECT_EQ(rig.scope.Pc().OpenHandleCount(), handles) << "a handle was left open";
            // The volume can be locked again: nothing holds it (a player left without a table
            // needs a format, but is found).
            const int32_t reopened = rig.engine.OpenPlayer();
            EXPECT_TRUE(reopened == ERR_OK || reopened == ERR_FORMAT_NEEDED) << reopened;
            EXPECT_EQ(rig.engine.GetDevice()->LockVolume(), ERR_OK);
            EXPECT_EQ(rig.engine.GetDevice()->UnlockVolume(), ERR_OK);
        }
    }
}

// A data drive too small for any FAT volume is refused with the layout's status, not formatted
// in part, and the volume is given back.
TEST(FormatFaults, ADataDriveTooSmallToFormatIsRefused) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98}) {
        SCOPED_TRACE(sim::PresetName(preset));
        // The images take all but 16 KiB of the medium: 32 sectors for the data drive.
        uint64_t systemBytes = 0;
        for (size_t size : kImageSizes) systemBytes += (size + kSystemSectorSize - 1) / kSystemSectorSize * kSystemSectorSize;
        RunRig rig(preset, systemBytes + 16 * K);
        ASSERT_TRUE(Allocate(rig.player, StandardLayout({64 * K, 8 * K, 8 * K, 8 * K})));
        ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        const size_t handles = rig.HandlesBesideTheTransport();
        const size_t start = rig.trace.Commands().size();
        rig.progress.events.clear();

        const int32_t status = rig.engine.UpdateWithFormat();

        EXPECT_TRUE(status == ERR_FAT_TYPE || status == ERR_CHS) << status;
        EXPECT_EQ(rig.Drive(0, 0x0A).sizeBytes, 16 * K);
        const std::vector<TracedCommand> commands = rig.trace.Commands();
        EXPECT_EQ(FirstOf(commands, start, 0x2A, 0), commands.size()) << "a sector of the data drive was written";
        if (preset == sim::OsPreset::kWindowsXp) {
            EXPECT_EQ(rig.scope.Pc().OpenHandleCount(), handles);
            const std::vector<int> codes = TaskCodes(rig.progress.events);
            EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()), (std::vector<int>{28, 45, 46}));
        }
    }
}

// Windows 98 resets the chip after the rebuild whatever happened; a failed rebuild stays the
// result even when the reset succeeds, and a failed reset after a good rebuild is the result.
TEST(FormatFaults, OnWindows98TheResetFollowsAFailedRebuildWithoutHidingIt) {
    const struct {
        const char* label;
        const char* plan;
        int32_t status;
        bool rebuilt;
    } cases[] = {
        {"allocation fails, reset succeeds", "fail op=0xC1 fn=0x06 code=0x0203", ERR_SCSI_COMMAND, false},
        {"verify fails, reset succeeds", "flip op=0xC0 fn=0x13 drive=2", ERR_VERIFY, false},
        {"rebuild succeeds, reset fails", "fail op=0xC1 fn=0x31 code=0x0101", ERR_SCSI_COMMAND, true},
        {"both succeed", "", ERR_OK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RunRig rig(sim::OsPreset::kWindows98);
        rig.PrepareOldPlayer(kRoomyDrives);
        ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        const size_t start = rig.trace.Commands().size();
        SetPlan(rig, c.plan);

        EXPECT_EQ(rig.engine.UpdateWithFormat(), c.status);

        const std::vector<TracedCommand> commands = rig.trace.Commands();
        const size_t reset = FirstOf(commands, start, 0xC1, 0x31);
        ASSERT_LT(reset, commands.size()) << "no chip reset";
        EXPECT_EQ(LastOf(commands, start, 0xC1, 0x31), reset) << "more than one reset";
        if (c.rebuilt) {
            rig.ExpectComponentsWritten();
            EXPECT_GT(reset, LastOf(commands, start, 0x2A, 0)) << "the reset came before the format ended";
        }
    }
}

TEST(FormatFaults, ASecondFatThatReadsBackWrongFailsAfterTheFirstWasWrittenWhole) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98}) {
        SCOPED_TRACE(sim::PresetName(preset));
        const CleanFormatRun clean(preset);
        const uint32_t nth = clean.NthAt(0x28, clean.SecondFatLba());
        ASSERT_GT(nth, 0u);
        RunRig rig(preset);
        rig.PrepareOldPlayer(kRoomyDrives);
        ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        SetPlan(rig, "flip op=0x28 nth=" + std::to_string(nth) + " byte=9 bit=1");
        rig.progress.events.clear();

        EXPECT_EQ(rig.engine.UpdateWithFormat(), ERR_VERIFY);

        // The second FAT's task saw its first chunk written and read, and nothing after it.
        const std::vector<Event>& events = rig.progress.events;
        auto fat2 = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == 'T' && e.a == 35; });
        ASSERT_NE(fat2, events.end());
        std::vector<Event> after(fat2 + 1, events.end());
        std::vector<Event> expected = {RecordingProgress::Steps(1), RecordingProgress::Steps(1)};
        if (preset == sim::OsPreset::kWindows98) {
            Append(expected, {RecordingProgress::Task(45, 1), RecordingProgress::Steps(1)});
        } else {
            Append(expected, UnlockEvents());
        }
        EXPECT_EQ(after, expected);

        // On the player: the first FAT whole (its reserved entries, then free), the second
        // only in its first chunk, erased flash after it.
        const std::vector<uint8_t> head = rig.DriveBytes(rig.Drive(0, 0x0A), 2 * M);
        const uint32_t partition = LeAt(head, 0x1C6, 4);
        const std::vector<uint8_t> boot(head.begin() + partition * 512, head.begin() + partition * 512 + 512);
        const bool fat32 = LeAt(boot, 0x16, 2) == 0;
        const uint32_t fatSize = fat32 ? LeAt(boot, 0x24, 4) : LeAt(boot, 0x16, 2);
        ASSERT_GT(fatSize, 128u) << "the FAT must take more than one chunk";
        std::vector<uint8_t> reservedEntries = {0xF8, 0xFF, 0xFF, 0xFF};
        if (fat32) reservedEntries = {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F};
        const long entries = long(reservedEntries.size());
        const size_t fat1 = (partition + LeAt(boot, 0x0E, 2)) * 512ull, fat2At = fat1 + fatSize * 512ull;
        ASSERT_LE(fat2At + fatSize * 512ull, head.size());
        EXPECT_EQ(std::vector<uint8_t>(head.begin() + long(fat1), head.begin() + long(fat1) + entries), reservedEntries);
        EXPECT_TRUE(std::all_of(head.begin() + long(fat1) + entries, head.begin() + long(fat2At), [](uint8_t b) { return b == 0; }))
            << "the first FAT is not written whole";
        EXPECT_TRUE(std::all_of(head.begin() + long(fat2At) + entries, head.begin() + long(fat2At) + 65536,
                                [](uint8_t b) { return b == 0; }));
        EXPECT_TRUE(std::all_of(head.begin() + long(fat2At) + 65536, head.begin() + long(fat2At + fatSize * 512ull),
                                [](uint8_t b) { return b == 0xFF; }))
            << "the second FAT was written past its failed chunk";
    }
}

}  // namespace
