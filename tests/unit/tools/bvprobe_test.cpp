// bvprobe end to end: player images made on the device's side, the tool run as a program.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/player/player.h"
#include "tests/fixtures/player_rig.h"
#include "tests/fixtures/raw_player.h"

namespace {

// Holds one bvprobe run: the exit code, which stays -1 until Probe sets it, and the text of the
// stdout, stderr and trace files.
struct ProbeRun {
    int exitCode = -1;
    std::string out, err, trace;
};

// Reads a whole file as text. A file that cannot be opened reads as an empty string, so a run that
// writes no trace gives an empty trace.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs bvprobe in the test's working directory with a fresh trace file.
ProbeRun Probe(const std::string& arguments) {
    // Removing the old trace first keeps an earlier run's trace from being read when this run
    // writes none. The shell redirections truncate the out and err files on their own.
    std::remove("probe.trace");
    // BVPROBE is a string-literal macro that the compiler joins with the literal next to it. The
    // leading variable assignment is shell syntax that std::system hands to the shell, so the
    // tool's trace lands in probe.trace in the working directory.
    const std::string command = "BVSIM_TRACE=probe.trace " BVPROBE " " + arguments + " >probe.out 2>probe.err";
    ProbeRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS takes the program's exit code out of it,
    // such as 2 for a usage error.
    run.exitCode = WEXITSTATUS(status);
    run.out = Slurp("probe.out");
    run.err = Slurp("probe.err");
    run.trace = Slurp("probe.trace");
    return run;
}

// A player with two system drives and a data drive, saved as an image; a fault plan travels
// with it.
std::string MakeImage(const std::string& name, const std::string& plan = "") {
    sim::ManualClock clock;
    sim::Player player(clock);
    // Allocate: entries of type, tag, 64-bit size (10 bytes each), then one zero byte each.
    std::vector<uint8_t> data = {1, 0x50, 0, 0, 0, 0, 0, 1, 0, 0,   // boot manager, 64 KiB
                                 0, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0,   // data drive: the rest
                                 1, 0x03, 0, 0, 0, 0, 0, 2, 0, 0,   // player, 128 KiB
                                 0, 0, 0};
    // The size fields are 64-bit big-endian. For example, bytes 0,0,0,0,0,1,0,0 make 0x10000,
    // which is 65536 or 64 KiB, and 0,0,0,0,0,2,0,0 make 128 KiB. The data drive's zero size is
    // the "rest" the comment above names. Unless the outcome is Good, the image would be saved
    // without this layout.
    EXPECT_EQ(bvtest::RawCommand(player, {0xC1, 0x06, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, sim::DataDirection::Out,
                                 data.data(), static_cast<uint32_t>(data.size()))
                  .outcome,
              sim::ScsiOutcome::Good);
    std::string error;
    // An empty plan is accepted and saved as well, so every image carries some plan into the
    // bvprobe run.
    EXPECT_TRUE(player.SetFaultPlan(plan, &error)) << error;
    EXPECT_TRUE(player.Save(name, &error)) << error;
    return name;
}

// Reloads a saved image and prints its drive table in the shape of bvprobe's entry lines. The
// expected report is therefore built from the image itself, not written out by hand.
std::string Entries(const std::string& image) {
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    EXPECT_TRUE(player.Load(image, &error)) << error;
    std::string lines;
    int i = 0;
    for (const sim::DriveView& drive : player.Drives()) {
        char line[128];
        std::snprintf(line, sizeof line, "entry %d: number %u type %u tag 0x%02x size %llu\n", i++,
                      unsigned{drive.number}, unsigned{drive.type}, unsigned{drive.tag},
                      static_cast<unsigned long long>(drive.sizeBytes));
        lines += line;
    }
    return lines;
}

// The second image reports revision 2.50, while the expected output says 1.00, so the tool must
// stop at the first player it finds. NT-family systems use one transport and 9x ones the other.
TEST(Bvprobe, ReportsTheFirstPlayerOnEachKindOfSystem) {
    const std::string first = MakeImage("first.img");
    const std::string second = MakeImage("second.img", "identity revision=2.50");
    const struct {
        const char* os;
        const char* transport;
    } cases[] = {{"xp", "CBvScsi_Nt"}, {"2000", "CBvScsi_Nt"}, {"98", "CBvScsi_9x"}, {"me", "CBvScsi_9x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        const ProbeRun run = Probe(std::string("--os ") + c.os + " " + first + " " + second);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, std::string("transport: ") + c.transport +
                               "\ndrive letter: E\nvendor: ORV\nproduct: KR-4471 Nova\nrevision: 1.00\n"
                               "chip revision: 0x0003\n" +
                               Entries(first));
        // Every command the search and the report sent, in the trace of the simulated PC.
        const std::string path = std::string(c.transport) == "CBvScsi_Nt" ? "pass-through E: " : "aspi E: ";
        // 0x12 is SCSI INQUIRY with an allocation length of 0x60, which is 96 bytes. Each of these
        // CDBs must appear after the transport's path prefix.
        for (const char* cdb : {"cdb 12 00 00 00 60 00", "cdb c0 02 09", "cdb c0 30", "cdb c0 05 0a"}) {
            EXPECT_NE(run.trace.find(path + cdb), std::string::npos) << cdb << "\n" << run.trace;
        }
    }
}

TEST(Bvprobe, NoPlayerIsAFailure) {
    const std::string cleared = MakeImage("cleared.img", "media-flag-clear");
    // The media-flag-clear plan leaves no player to find. That is exit 1, with the error code on
    // stderr only, while an unknown OS or a missing image file is a usage error, exit 2.
    const ProbeRun run = Probe("--os xp " + cleared);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ERR_PLAYER_NOT_FOUND (-22)\n");

    EXPECT_EQ(Probe("--os vista " + cleared).exitCode, 2);
    EXPECT_EQ(Probe("--os xp missing.img").exitCode, 2);
}

// A player with the product's five drives, versions on each system drive: product 0.9.n and
// component n.9.0 for drive number n.
std::string MakeStandardImage(const std::string& name, const std::string& plan = "") {
    sim::ManualClock clock;
    sim::Player player(clock);
    // The sizes are 65536, 262144, 65536 and 65536 bytes.
    EXPECT_TRUE(bvtest::Allocate(player, bvtest::StandardLayout({64 << 10, 256 << 10, 64 << 10, 64 << 10})));
    // Drive 1 gets no versions. Component i is read from drive number i-1 when i is 1, otherwise
    // from drive i. For example, component 2 shows 002.009.000 from drive 2.
    for (uint8_t n : {0, 2, 3, 4}) {
        EXPECT_TRUE(bvtest::SetDriveVersion(player, n, 8, 0, 9, n));
        EXPECT_TRUE(bvtest::SetDriveVersion(player, n, 7, n, 9, 0));
    }
    std::string error;
    EXPECT_TRUE(player.SetFaultPlan(plan, &error)) << error;
    EXPECT_TRUE(player.Save(name, &error)) << error;
    return name;
}

// The four component files in a folder of their own: product 1.2.i, component i.0.i.
std::string MakeFirmware(const std::string& dir) {
    // Clearing the folder first keeps files from an earlier run out of the firmware set.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Component 2, usbmsc.sb, is the 180000-byte image that the recover test streams and then
    // expects to boot.
    const size_t sizes[] = {40000, 180000, 5000, 3000};
    for (int i = 1; i <= 4; ++i)
        bvtest::WriteComponentFile(dir + "/" + bvtest::ComponentSet::FileName(i), bvtest::ComponentSet::Product(i),
                                   bvtest::ComponentSet::Component(i), bvtest::PatternImage(sizes[i - 1], uint8_t(i)));
    return dir;
}

// The upgrade versions are the component versions i.0.i from MakeFirmware, printed as three-digit
// fields. Only the current versions vary, filled in by Components.
const char kUpgradeLines[] =
    "component 1 Boot Manager: current %s upgrade 001.000.001\n"
    "component 2 USB Mass Storage: current %s upgrade 002.000.002\n"
    "component 3 Player: current %s upgrade 003.000.003\n"
    "component 4 Resource Manager: current %s upgrade 004.000.004\n";

// 512 bytes leave room for the four lines with current versions of 11 characters each.
std::string Components(const char* c1, const char* c2, const char* c3, const char* c4) {
    char text[512];
    std::snprintf(text, sizeof text, kUpgradeLines, c1, c2, c3, c4);
    return text;
}

TEST(Bvprobe, EngineShowsWhatTheDialogsWillShow) {
    const std::string firmware = MakeFirmware("engine-fw");
    const std::string image = MakeStandardImage("engine.img");
    for (const char* os : {"xp", "98"}) {
        SCOPED_TRACE(os);
        const ProbeRun run = Probe(std::string("--engine --firmware ") + firmware + " --os " + os + " " + image);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "status: ERR_OK (0)\n"
                           "drive letter: E\n"
                           "chip revision: 0x0003\n"
                           "current product version: 000.009.003\n"
                           "upgrade product version: 001.002.003\n" +
                               Components("000.009.000", "002.009.000", "003.009.000", "004.009.000") + "fits: 1\n");
    }
}

TEST(Bvprobe, EngineReportsEveryOutcomeOfTheOpen) {
    const std::string firmware = MakeFirmware("engine-fw");
    const struct {
        const char* label;
        std::string arguments;
        int exitCode;
        std::string out;
    } cases[] = {
        {"table unreadable", "--os 98 " + MakeStandardImage("unreadable.img", "identity chip=0x0107; table-unreadable"), 0,
         "status: ERR_FORMAT_NEEDED (-43)\ndrive letter: E\nchip revision: 0x0107\n"
         "current product version: 000.000.000\nupgrade product version: 001.002.003\n" +
             Components("000.000.000", "000.000.000", "000.000.000", "000.000.000") + "fits: 0\n"},
        {"no player", "--os xp", 1,
         "status: ERR_PLAYER_NOT_FOUND (-22)\ndrive letter: none\nchip revision: 0x0000\n"
         "current product version: 000.000.000\nupgrade product version: 001.002.003\n" +
             Components("000.000.000", "000.000.000", "000.000.000", "000.000.000") + "fits: 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ProbeRun run = Probe("--engine --firmware " + firmware + " " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.out);
    }

    // Component files from the current directory: here there are none.
    const ProbeRun missing = Probe("--engine --os xp " + MakeStandardImage("engine.img"));
    // With no --firmware, the component files are looked up in the working directory, which has
    // none, so the first component fails. Only the text before "drive letter" is compared.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out.substr(0, missing.out.find("drive letter")),
              "status: ERR_FILE_OPEN (-11)\nfailed component: 1 bootmanager.sb\n");

    // These are, in order: --firmware without --engine, a folder that does not exist, an unknown
    // OS, and no image at all. Each is a usage error with nothing on stdout.
    for (const char* bad : {"--firmware engine-fw --os xp engine.img", "--engine --firmware no-such-dir --os xp",
                            "--engine --os vista", "--engine"}) {
        const ProbeRun run = Probe(bad);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_EQ(run.out, "") << bad;
    }
}

// Runs bvplayer with the arguments; its standard output.
std::string Bvplayer(const std::string& arguments) {
    // Stderr is merged into the same file. std::system returns 0 only when bvplayer exits normally
    // with code 0.
    const std::string command = BVPLAYER " " + arguments + " >bvplayer.out 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << arguments << "\n" << Slurp("bvplayer.out");
    return Slurp("bvplayer.out");
}

TEST(Bvprobe, RecoverBringsABrickedPlayerBackAsADisk) {
    const std::string firmware = MakeFirmware("recover-fw");
    const std::string image = MakeStandardImage("bricked.img");
    Bvplayer("brick " + image);
    ASSERT_NE(Bvplayer("show " + image).find("mode: recovery\n"), std::string::npos);

    const ProbeRun run = Probe("--recover --firmware " + firmware + " --os xp " + image);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // 180000 / 4096 rounds up to 44 chunks, one step each.
    EXPECT_EQ(run.out, "device: \\\\.\\BvMp3RecDevice0\nchunks: 44\nsteps: 44\nstatus: ERR_OK (0)\nnew drive: E\n");
    // usbmsc.sb holds 180000 bytes: 43 chunks of 4096 and one of 3872.
    std::string writes;
    for (int i = 0; i < 43; ++i) writes += "recovery E: write 4096 -> accepted 4096\n";
    EXPECT_EQ(run.trace, writes + "recovery E: write 3872 -> accepted 3872\n");

    EXPECT_NE(Bvplayer("show " + image).find("mode: disk\n"), std::string::npos);
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    ASSERT_TRUE(player.Load(image, &error)) << error;
    // The player now boots exactly the component-2 pattern that was sent, byte for byte.
    EXPECT_EQ(player.BootedImage(), bvtest::PatternImage(180000, 2));

    const ProbeRun again = Probe("--recover --firmware " + firmware + " --os xp " + image);
    // The player is back in disk mode, so no recovery device opens and nothing is sent.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out, "status: ERR_RECOVERY_OPEN (-14)\n");
}

TEST(Bvprobe, RecoverWithoutItsImageFileSendsNothing) {
    const std::string image = MakeStandardImage("bricked-nofw.img");
    Bvplayer("brick " + image);
    const ProbeRun run = Probe("--recover --os 98 " + image);  // no component files here
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "device: \\\\.\\BvMp3RecDevice0\nstatus: ERR_FILE_OPEN (-11)\nfailed component: 2 usbmsc.sb\n");
    // The missing file is detected before any write, so the trace stays empty and the player stays
    // in recovery.
    EXPECT_EQ(run.trace, "");
    EXPECT_NE(Bvplayer("show " + image).find("mode: recovery\n"), std::string::npos);

    // --recover together with --engine is rejected as a usage error.
    EXPECT_EQ(Probe("--recover --engine --os xp " + image).exitCode, 2);
}

}  // namespace
