// The update that keeps the data area, on the simulated Windows XP, 2000 and 98: every
// component rewritten whatever the versions, the data drive untouched byte for byte.
#include <gtest/gtest.h>

#include "tests/system/run_rig.h"

using namespace bvtest;

namespace {

class KeepData : public ::testing::TestWithParam<sim::OsPreset> {};

// Runs both cases on a fresh rig each time, because a rig prepared with equal versions must not
// carry state into the other case.
TEST_P(KeepData, RewritesEveryComponentAndLeavesTheDataDriveAlone) {
    // Equal versions on the player do not spare a component.
    for (bool equalVersions : {false, true}) {
        SCOPED_TRACE(equalVersions ? "player holds the files' versions" : "player holds older versions");
        RunRig rig(GetParam());
        rig.PrepareOldPlayer(kRoomyDrives, equalVersions);
        // The view is taken before the update so its number can later pick out erase commands
        // aimed at the data drive.
        const sim::DriveView data = rig.Drive(0, 0x0A);
        // Snapshot compared byte for byte with the drive after the update.
        const std::vector<uint8_t> dataBefore = rig.DriveBytes(data);
        ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
        int32_t fits = 0;
        ASSERT_EQ(rig.engine.CanUpdateWithoutFormat(fits), ERR_OK);
        // 1 means the prepared drives have room for the update without a format, which
        // UpdateKeepData needs.
        ASSERT_EQ(fits, 1);
        // Baselines are taken after OpenPlayer so that only the update's own handles, commands and
        // progress events are judged; clearing the events drops those of the open.
        const size_t handles = rig.HandlesBesideTheTransport();
        const size_t commandsBefore = rig.trace.Commands().size();
        rig.progress.events.clear();

        EXPECT_EQ(rig.engine.UpdateKeepData(), ERR_OK);

        EXPECT_EQ(rig.progress.totalTasks, 14);
        std::vector<Event> expected = LockEvents();
        std::vector<uint32_t> chunks;
        // One chunk count per component, in kRoomyDrives order, from which DownloadEvents builds
        // the expected steps.
        for (uint64_t size : kRoomyDrives) chunks.push_back(ChunksOf(size));
        Append(expected, DownloadEvents(chunks));
        Append(expected, UnlockEvents());
        EXPECT_EQ(rig.progress.events, expected);
        // The run's own tasks and the dialog's final one make the announced count.
        EXPECT_EQ(TaskCodes(rig.progress.events).size() + 1, 14u);

        rig.ExpectComponentsWritten();
        EXPECT_EQ(rig.DriveBytes(rig.Drive(0, 0x0A)), dataBefore) << "the data drive changed";
        // The table is the one the player had: nothing was erased, allocated or reset.
        const std::vector<TracedCommand> commands = rig.trace.Commands();
        // Starts at commandsBefore, so the commands sent while opening the player are not checked.
        for (size_t i = commandsBefore; i < commands.size(); ++i) {
            EXPECT_FALSE(commands[i].Is(0xC1, 0x06) || commands[i].Is(0xC1, 0x07) || commands[i].Is(0xC1, 0x31))
                << "medium command " << std::hex << int(commands[i].cdb[1]);
            EXPECT_NE(commands[i].cdb[0], 0x2A) << "a sector of the data drive was written";
            EXPECT_FALSE(commands[i].Is(0xC1, 0x2F) && commands[i].cdb[2] == data.number) << "data drive erased";
        }
        // Back at the baseline count means the update closed every handle it opened on the volume.
        EXPECT_EQ(rig.scope.Pc().OpenHandleCount(), handles) << "the volume was left open";
    }
}

TEST_P(KeepData, WritesTheVersionsBeforeTheImageAndVerifiesAfterAllWrites) {
    RunRig rig(GetParam());
    rig.PrepareOldPlayer(kRoomyDrives);
    ASSERT_EQ(rig.engine.OpenPlayer(), ERR_OK);
    // Index of the first command the update sends; everything before belongs to the open.
    const size_t before = rig.trace.Commands().size();
    ASSERT_EQ(rig.engine.UpdateKeepData(), ERR_OK);

    // Per drive: erase, product version, component version, its sectors; only then any read-back.
    std::vector<std::string> order;
    const std::vector<TracedCommand> commands = rig.trace.Commands();
    for (size_t i = before; i < commands.size(); ++i) {
        const TracedCommand& c = commands[i];
        const std::string drive = std::to_string(c.cdb.size() > 2 ? c.cdb[2] : 0);
        if (c.Is(0xC1, 0x2F)) order.push_back("erase " + drive);
        if (c.Is(0xC1, 0x20)) order.push_back("version " + std::to_string(c.cdb[3]) + " " + drive);
        // Consecutive sector writes to one drive collapse into a single entry, so a component
        // written in many chunks still gives one "write N".
        if (c.Is(0xC1, 0x23) && (order.empty() || order.back() != "write " + drive)) order.push_back("write " + drive);
        // Read-backs collapse the same way, one "read N" per run of reads on a drive.
        if (c.Is(0xC0, 0x13) && (order.empty() || order.back() != "read " + drive)) order.push_back("read " + drive);
    }
    std::vector<std::string> expected;
    for (int index = 1; index <= 4; ++index) {
        const std::string drive = std::to_string(DriveNumberOf(index));
        // The version numbers come from the command's fourth byte, so each drive expects "version
        // 8" then "version 7" before its write.
        for (const char* step : {"erase ", "version 8 ", "version 7 ", "write "}) expected.push_back(step + drive);
    }
    // All read-backs come only after the last drive's write, in the same drive order.
    for (int index = 1; index <= 4; ++index) expected.push_back("read " + std::to_string(DriveNumberOf(index)));
    EXPECT_EQ(order, expected);
}

INSTANTIATE_TEST_SUITE_P(Systems, KeepData,
                         ::testing::Values(sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows2000,
                                           sim::OsPreset::kWindows98),
                         [](const ::testing::TestParamInfo<sim::OsPreset>& info) {
                             // Names each instance, for example "Windows" followed by the preset's
                             // name.
                             return std::string("Windows") + sim::PresetName(info.param);
                         });

}  // namespace
