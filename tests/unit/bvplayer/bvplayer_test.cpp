// bvplayer as its users meet it: the files it writes, the show format, errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sim/player/clock.h"
#include "sim/player/player.h"
#include "tests/fixtures/player_disk.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The outcome of one tool run: the raw status from std::system and the full text the tool wrote to
// stdout and to stderr.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Reads the whole file as bytes. A missing file gives an empty string, because the failed stream
// yields an empty iterator range.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the tool through the shell with both streams sent to out.txt and err.txt in the working
// directory. The status is std::system's raw value, so on POSIX an exit code of 1 comes back as
// 256. The args pass through the shell, so single quotes in them keep a spec together as one
// argument.
ToolRun Bvplayer(const std::string& args) {
    const std::string command = std::string(BVPLAYER_PATH) + " " + args + " >out.txt 2>err.txt";
    ToolRun r;
    r.status = std::system(command.c_str());
    r.out = ReadText("out.txt");
    r.err = ReadText("err.txt");
    return r;
}

// A repeatable byte pattern: byte i is (i * 31 + seed) mod 256, so seed 2 gives 2, 33, 64, 95 and
// so on.
Bytes Image(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 31 + seed);
    return b;
}

class BvplayerTool : public ::testing::Test {
protected:
    // Builds a firmware folder with three .sb files of 40000, 180000 and 5000 bytes, plus a
    // resource.bin with no header. It also removes p.img, so every test starts without an image.
    void SetUp() override {
        mkdir("fw", 0755);
        // Header lines end in CR LF here, while usbmsc.sb uses LF and lists its component version
        // first, so parsing is checked with both.
        Write("fw/bootmanager.sb", "Product Version: 1.2.3\r\nComponent Version: 4.5.6\r\n", Image(40000, 1));
        Write("fw/usbmsc.sb", "Component Version: 2.0\nProduct Version: 1.2.3\n", Image(180000, 2));
        Write("fw/bvmpsys.sb", "Product Version: 1.2.3\nComponent Version: 7.8.9\n", Image(5000, 3));
        // Writes exactly the 22 characters of the literal, without its terminator.
        std::ofstream("fw/resource.bin", std::ios::binary).write("plain image, no header", 22);
        std::remove("p.img");
    }
    // An .sb file is a text header, the byte 0x1A, the marker "BVMP", and then the image bytes.
    static void Write(const std::string& path, const std::string& header, const Bytes& image) {
        std::ofstream f(path, std::ios::binary);
        f << header << '\x1A' << "BVMP";
        f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
};

TEST_F(BvplayerTool, NewWithFirmwareThenShow) {
    const ToolRun made = Bvplayer("new p.img --capacity 64M --firmware fw");
    ASSERT_EQ(made.status, 0) << made.err;
    const ToolRun shown = Bvplayer("show p.img");
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The data drive gets what is left of 64 MiB once each component drive is rounded up to whole
    // 2048-byte sectors. That is 40000 → 40960, 180000 → 180224, 5000 → 6144, and 22 → 2048.
    const uint64_t dataSize = (64ull << 20) - 40960 - 180224 - 6144 - 2048;
    // show prints identity, mode and capacity, one line per table entry and per component's
    // versions, then the data in use and the fault list. Versions are shown as three three-digit
    // fields. resource.bin has no header, so its versions are all zero.
    EXPECT_EQ(shown.out,
              "vendor: ORV\n"
              "product: KR-4471 Nova\n"
              "revision: 1.00\n"
              "chip revision: 0x0003\n"
              "mode: disk\n"
              "capacity: 67108864\n"
              "entry 0: number 0 type 1 tag 0x50 size 40960 sector 2048\n"
              "entry 1: number 1 type 0 tag 0x0A size " + std::to_string(dataSize) + " sector 512\n"
              "entry 2: number 2 type 1 tag 0x01 size 180224 sector 2048\n"
              "entry 3: number 3 type 1 tag 0x00 size 6144 sector 2048\n"
              "entry 4: number 4 type 1 tag 0x02 size 2048 sector 2048\n"
              "versions 0x50: product 001.002.003 component 004.005.006\n"
              "versions 0x01: product 001.002.003 component 002.000.000\n"
              "versions 0x00: product 001.002.003 component 007.008.009\n"
              "versions 0x02: product 000.000.000 component 000.000.000\n"
              "data in use: 0\n"
              "faults: none\n");

    // The drive holds the image and erased flash after it, as an update leaves it.
    sim::ManualClock clock;
    // Loads the saved image into a simulated player to look at the drive bytes, which show does
    // not print.
    sim::Player player(clock);
    std::string error;
    ASSERT_TRUE(player.Load("p.img", &error)) << error;
    Bytes drive(180224);
    // Entry 2 is the tag 0x01 drive holding usbmsc.sb. Its 224 bytes past the 180000-byte image
    // must read 0xFF.
    ASSERT_TRUE(player.ReadDrive(2, 0, drive.data(), drive.size()));
    EXPECT_EQ(Bytes(drive.begin(), drive.begin() + 180000), Image(180000, 2));
    EXPECT_EQ(Bytes(drive.begin() + 180000, drive.end()), Bytes(224, 0xFF));
}

TEST_F(BvplayerTool, BrickFaultAndExport) {
    ASSERT_EQ(Bvplayer("new p.img --capacity 8M").status, 0);
    // The outer single quotes make the shell pass the whole fault spec as one argument, inner
    // double quotes included.
    ASSERT_EQ(Bvplayer("fault p.img 'fail op=0xC1 fn=0x23 code=0x501;identity vendor=\"A B\"'").status, 0);
    ASSERT_EQ(Bvplayer("brick p.img").status, 0);
    const ToolRun shown = Bvplayer("show p.img");
    EXPECT_NE(shown.out.find("vendor: A B\n"), std::string::npos);
    EXPECT_NE(shown.out.find("mode: recovery\n"), std::string::npos);
    // show prints the fault with nth=1 and times=1 filled in and the code as four hex digits. The
    // vendor is padded with blanks to eight characters: "A B" plus five spaces.
    EXPECT_NE(shown.out.find("faults: fail op=0xC1 fn=0x23 nth=1 times=1 code=0x0501; identity vendor=\"A B     \"\n"),
              std::string::npos) << shown.out;

    ASSERT_EQ(Bvplayer("export-data p.img data.img").status, 0);
    const std::string data = ReadText("data.img");
    // These are the component drives an image made without --firmware gets, so the data drive is
    // 8388608 - 65536 - 262144 - 1048576 - 2097152 = 4915200 bytes.
    EXPECT_EQ(data.size(), (8u << 20) - 65536 - 262144 - (1u << 20) - (2u << 20));
    // Nothing has written to a new data drive, so every exported byte is 0xFF.
    EXPECT_EQ(data.find_first_not_of('\xFF'), std::string::npos);
    std::remove("data.img");
}

TEST_F(BvplayerTool, ErrorsLeaveTheFileUntouched) {
    ASSERT_EQ(Bvplayer("new p.img --capacity 8M").status, 0);
    const std::string before = ReadText("p.img");
    // Each command must fail, including the two "new" commands that would otherwise replace p.img.
    const char* const bad[] = {
        "fault p.img 'fail op=0xC1'",                 // no outcome
        "new p.img --capacity 200K --firmware fw",    // images do not fit
        "new p.img --capacity 12Q",
        "new p.img --firmware no-such-dir",
        "show",
        "frobnicate p.img",
    };
    // Every failure exits nonzero, writes nothing to stdout, writes exactly one stderr line
    // starting with "bvplayer: ", and leaves p.img byte for byte as it was.
    for (const char* args : bad) {
        const ToolRun r = Bvplayer(args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("bvplayer: ", 0), 0u) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args;
        EXPECT_TRUE(ReadText("p.img") == before) << args;
    }
    // A file that is not a player image is refused by brick, and its bytes stay as written.
    std::ofstream("junk.img") << "not a player";
    EXPECT_NE(Bvplayer("brick junk.img").status, 0);
    EXPECT_EQ(ReadText("junk.img"), "not a player");
}

// put and ls on a data drive that mkfs.fat formatted (with a partition table, as the updater's
// format leaves it); what put wrote is read back by mtools and fsck.fat.
TEST_F(BvplayerTool, PutAndListFilesOfTheDataDrive) {
    ASSERT_EQ(Bvplayer("new p.img --capacity 16M").status, 0);
    // The host copy of the data drive lives in data.img, which mkfs.fat and mtools work on.
    bvtest::PlayerDisk disk("data.img", true);
    {
        sim::ManualClock clock;
        sim::Player player(clock);
        std::string error;
        ASSERT_TRUE(player.Load("p.img", &error)) << error;
        // The disk helpers return an empty string on success, so any text here is the error.
        ASSERT_EQ(disk.Format(player), "");
        ASSERT_EQ(disk.Put("MUSIC.MP3", Image(7000, 9)), "");
        // WriteTo copies the formatted volume into the player's data drive, and Save writes p.img
        // so the tool runs below see it.
        ASSERT_TRUE(disk.WriteTo(player));
        ASSERT_TRUE(player.Save("p.img", &error)) << error;
    }
    std::ofstream("settings.dat", std::ios::binary).write("\x01\x02\x03", 3);
    // --read-only sets the FAT read-only attribute, which ls shows as "RA".
    const ToolRun put = Bvplayer("put p.img settings.dat --read-only");
    ASSERT_EQ(put.status, 0) << put.err;
    mkdir("sub", 0755);
    std::ofstream("sub/NOTES.TXT") << "notes";
    // Only the base name is stored, so sub/NOTES.TXT appears as NOTES.TXT in the listing.
    ASSERT_EQ(Bvplayer("put p.img sub/NOTES.TXT").status, 0);
    const ToolRun listed = Bvplayer("ls p.img");
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Each line gives the name, the size in bytes and the attribute letters, in the order the
    // files were written.
    EXPECT_EQ(listed.out, "MUSIC.MP3 7000 A\nSETTINGS.DAT 3 RA\nNOTES.TXT 5 A\n");

    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    ASSERT_TRUE(player.Load("p.img", &error)) << error;
    // ReadFrom refreshes the host copy from the saved image, so Fsck and Get check what the tool
    // wrote rather than the earlier copy.
    ASSERT_TRUE(disk.ReadFrom(player));
    EXPECT_EQ(disk.Fsck(), "");
    Bytes bytes;
    ASSERT_TRUE(disk.Get("SETTINGS.DAT", &bytes));
    EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
    ASSERT_TRUE(disk.Get("MUSIC.MP3", &bytes));
    EXPECT_EQ(bytes, Image(7000, 9));
    // mattrib reads the attributes straight from the volume, apart from the tool's own ls.
    const std::string attributes = bvtest::Shell("mattrib -i " + disk.Volume() + " ::/SETTINGS.DAT").output;
    EXPECT_NE(attributes.find("  A    R     ::/SETTINGS.DAT"), std::string::npos) << attributes;

    // Errors name the problem and change nothing.
    const std::string before = ReadText("p.img");
    std::ofstream("toolongname.dat") << "x";
    // fresh.img is never formatted, so its data drive holds no FAT volume for the last two rows.
    ASSERT_EQ(Bvplayer("new fresh.img --capacity 8M").status, 0);
    const struct {
        const char* args;
        const char* message;
    } bad[] = {
        {"put p.img toolongname.dat", "bvplayer: 'toolongname.dat' is not an 8.3 name\n"},
        {"put p.img no-such-file", "bvplayer: cannot read no-such-file\n"},
        {"put p.img settings.dat --readonly", "bvplayer: bad command line 'put' (see bvplayer --help)\n"},
        {"put fresh.img settings.dat", "bvplayer: the data drive holds no FAT volume\n"},
        {"ls fresh.img", "bvplayer: the data drive holds no FAT volume\n"},
    };
    for (const auto& b : bad) {
        const ToolRun r = Bvplayer(b.args);
        // 256 is exit status 1 in the encoding std::system returns on POSIX.
        EXPECT_EQ(r.status, 256) << b.args;
        EXPECT_EQ(r.err, b.message) << b.args;
    }
    // After every refused put and ls, p.img is unchanged.
    EXPECT_TRUE(ReadText("p.img") == before);
    for (const char* file : {"fresh.img", "settings.dat", "toolongname.dat", "sub/NOTES.TXT"}) std::remove(file);
    rmdir("sub");
}

TEST_F(BvplayerTool, LayoutListsTheDrivesInItsOrder) {
    // Entries are numbered in the order the layout lists them. Sizes round up to 2048: 200000 →
    // 200704 and 1K → 2048, while 0 stays 0. "rest" takes what is left for the data drive.
    const ToolRun made = Bvplayer("new p.img --capacity 8M --layout 0x50:64K,data:rest,0x01:200000,0x02:0,7:1K");
    ASSERT_EQ(made.status, 0) << made.err;
    const ToolRun shown = Bvplayer("show p.img");
    // The data drive gets 8 MiB less the four component drives as rounded: 65536, 200704, 0 and
    // 2048.
    const uint64_t dataSize = (8ull << 20) - 65536 - 200704 - 0 - 2048;
    EXPECT_NE(shown.out.find("entry 0: number 0 type 1 tag 0x50 size 65536 sector 2048\n"
                             "entry 1: number 1 type 0 tag 0x0A size " + std::to_string(dataSize) + " sector 512\n"
                             "entry 2: number 2 type 1 tag 0x01 size 200704 sector 2048\n"
                             "entry 3: number 3 type 1 tag 0x02 size 0 sector 2048\n"
                             "entry 4: number 4 type 1 tag 0x07 size 2048 sector 2048\n"
                             "versions 0x50"),
              std::string::npos)
        << shown.out;

    // Without a data drive, and with a data drive of a fixed size.
    ASSERT_EQ(Bvplayer("new p.img --layout 0x01:4K").status, 0);
    // A layout without a data item gives a table with only the listed component.
    EXPECT_NE(Bvplayer("show p.img").out.find("entry 0: number 0 type 1 tag 0x01 size 4096 sector 2048\nversions"),
              std::string::npos);
    // A data drive of fixed size keeps its listed place as entry 0, with type 0, tag 0x0A and
    // 512-byte sectors.
    ASSERT_EQ(Bvplayer("new p.img --layout data:1M,0x50:2K").status, 0);
    EXPECT_NE(Bvplayer("show p.img").out.find("entry 0: number 0 type 0 tag 0x0A size 1048576 sector 512\n"
                                              "entry 1: number 1 type 1 tag 0x50 size 2048"),
              std::string::npos);
}

TEST_F(BvplayerTool, LayoutWithFirmwareFillsTheListedComponentDrives) {
    // Each firmware file goes to the drive whose tag the layout lists. 192K is 196608 bytes,
    // enough for the 180000-byte usbmsc.sb.
    const ToolRun made = Bvplayer("new p.img --firmware fw --layout data:rest,0x01:192K,0x50:40000");
    ASSERT_EQ(made.status, 0) << made.err;
    const ToolRun shown = Bvplayer("show p.img");
    // The versions lines follow the layout order, 0x01 before 0x50, not the order of the default
    // layout.
    EXPECT_NE(shown.out.find("versions 0x01: product 001.002.003 component 002.000.000\n"
                             "versions 0x50: product 001.002.003 component 004.005.006\n"),
              std::string::npos)
        << shown.out;
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    ASSERT_TRUE(player.Load("p.img", &error)) << error;
    Bytes drive(196608);
    // Entry 1 is the 0x01 drive here, second in the layout. The image fills its start and 0xFF
    // fills the remaining 16608 bytes.
    ASSERT_TRUE(player.ReadDrive(1, 0, drive.data(), drive.size()));
    EXPECT_EQ(Bytes(drive.begin(), drive.begin() + 180000), Image(180000, 2));
    EXPECT_EQ(Bytes(drive.begin() + 180000, drive.end()), Bytes(196608 - 180000, 0xFF));
}

TEST_F(BvplayerTool, AMalformedLayoutNamesItsBadItemAndCreatesNoFile) {
    const struct {
        const char* spec;
        const char* item;
    } cases[] = {
        {"0x50:64K,,data:rest", "''"},
        {"0x50:64K,data", "'data'"},
        {"0x100:1K", "'0x100:1K'"},
        {"0x50:4K,0xZZ:1", "'0xZZ:1'"},
        {"data:0", "'data:0'"},
        {"0x50:rest", "'0x50:rest'"},
        {"data:rest,0x01:12Q", "'0x01:12Q'"},
        {"data:rest,0x01:1K,data:1M", "'data:1M'"},
        {"1:1,2:1,3:1,4:1,5:1,6:1,7:1,8:1,9:1,10:1,11:1", "'11:1'"},
    };
    // Each spec is single-quoted for the shell. The tool must exit 1, print nothing to stdout, and
    // write exactly one stderr line naming the bad item in quotes. SetUp removed p.img, so no file
    // may appear.
    for (const auto& c : cases) {
        const ToolRun r = Bvplayer(std::string("new p.img --layout '") + c.spec + "'");
        EXPECT_EQ(r.status, 256) << c.spec;  // exit status 1
        EXPECT_EQ(r.out, "") << c.spec;
        EXPECT_EQ(r.err.rfind(std::string("bvplayer: bad layout item ") + c.item + ": ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.spec;
        // stat returns nonzero when p.img does not exist.
        struct stat st;
        EXPECT_NE(stat("p.img", &st), 0) << c.spec << ": a file was created";
    }
    // An image larger than the drive the layout gives its component is refused as well.
    const ToolRun small = Bvplayer("new p.img --firmware fw --layout 0x01:64K,data:rest");
    // A 64K drive cannot take the 180000-byte usbmsc.sb, and the message names the item, the file
    // and its size.
    EXPECT_EQ(small.err, "bvplayer: layout item '0x01:64K' cannot hold usbmsc.sb (180000 bytes)\n");
    struct stat st;
    EXPECT_NE(stat("p.img", &st), 0);
}

// The help text must document the show line formats, the layout syntax with its TAG:SIZE and rest
// items, and the fault words.
TEST_F(BvplayerTool, HelpDocumentsShowAndSpec) {
    const ToolRun help = Bvplayer("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* key : {"entry I: number N type T tag 0xTT size BYTES sector SECTORSIZE", "table: unreadable",
                            "--layout SPEC", "TAG:SIZE", "rest",
                            "data in use: BYTES", "fail     [op=N]", "unplug   after=N", "media-flag-clear"})
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
}

}  // namespace
