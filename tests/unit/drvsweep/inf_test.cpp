// RegisterInf, UpdateInf and CopyBvumsInfVIDPIDs.
#include <string>

#include "drvsweep/exports.h"
#include "sweep_pc.h"

namespace {

using namespace sweeptest;

// Builds a minimal INF text whose [Version] section carries the given DriverVer value, then any
// extra body. The UpdateInf test varies only the date, the version and the body, so any difference
// between two such texts lies there.
std::string Inf(const std::string& driverVer, const std::string& body = "") {
    return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=USB\r\nDriverVer=" + driverVer + "\r\n" + body;
}

TEST(RegisterInf, CopiesIntoTheInfStoreButNeverOverACopy) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Files().AddFile("C:\\Setup\\bvmp3.inf", Inf("06/01/2004,1.0.0.1"));
    EXPECT_EQ(RegisterInf("C:\\Setup\\", "bvmp3.inf"), 0);
    ASSERT_EQ(pc.Sweep().Inf().Copies().size(), 1u);
    const sim::OemInfCopy& copy = pc.Sweep().Inf().Copies()[0];
    EXPECT_EQ(copy.originalName, "bvmp3.inf");
    // The first OEM slot is number 0, so the copy is stored as oem0.inf under the XP preset's
    // Windows folder, C:\WINDOWS\INF. The stored bytes match the source file exactly.
    EXPECT_EQ(copy.storedPath, "C:\\WINDOWS\\INF\\oem0.inf");
    EXPECT_EQ(copy.mediaLocation, "C:\\Setup\\");
    EXPECT_EQ(copy.mediaType, 1u);
    std::string stored;
    EXPECT_TRUE(pc.Files().ReadFile("C:\\WINDOWS\\INF\\oem0.inf", &stored));
    EXPECT_EQ(stored, Inf("06/01/2004,1.0.0.1"));

    // Registering the same file a second time returns -1 rather than adding an oem1.inf. A name
    // with no file behind it also returns -1. The count staying at one shows that neither failure
    // leaves a partial entry.
    EXPECT_EQ(RegisterInf("C:\\Setup\\", "bvmp3.inf"), -1);
    EXPECT_EQ(RegisterInf("C:\\Setup\\", "missing.inf"), -1);
    EXPECT_EQ(pc.Sweep().Inf().Copies().size(), 1u);
    // Registration writes nothing to the trace, whether it succeeds or fails.
    EXPECT_EQ(pc.Trace(), "");
}

// The folder is taken as it stands: without its backslash the two names run together.
TEST(RegisterInf, JoinsFolderAndNameWithoutASeparator) {
    SweepPc pc(sim::OsPreset::kWindows98);
    pc.Files().AddFile("C:\\Setup\\bvmp3.inf", Inf("06/01/2004"));
    pc.Files().AddFile("C:\\Setupbvmp3.inf", Inf("06/01/2004"));
    // With the folder C:\Setup and no trailing backslash, the joined path is C:\Setupbvmp3.inf,
    // which the second AddFile supplies. The call therefore succeeds, and the recorded original
    // name is that run-together tail.
    EXPECT_EQ(RegisterInf("C:\\Setup", "bvmp3.inf"), 0);
    ASSERT_EQ(pc.Sweep().Inf().Copies().size(), 1u);
    EXPECT_EQ(pc.Sweep().Inf().Copies()[0].originalName, "Setupbvmp3.inf");
    EXPECT_EQ(pc.Sweep().Inf().Copies()[0].mediaLocation, "C:\\Setup");
}

// A path that does not fit in 260 bytes fails, rather than naming the file its first 259
// characters name.
TEST(RegisterInf, RefusesAPathThatDoesNotFit) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // The folder is 3 + 250 + 1 = 254 characters. Adding bvmp3.inf (9 characters) makes 263, past
    // the 259 that a 260-byte buffer holds with its terminator. Adding bvmp3 (5 characters) makes
    // exactly 259.
    const std::string folder = "C:\\" + std::string(250, 'd') + "\\";  // 254 characters
    pc.Files().AddFile(folder + "bvmp3.inf", Inf("06/01/2004"));
    // This path is exactly the first 259 characters of the longer one. A call that cut the long
    // path short would find this file and return 0, and the expected -1 rules that out.
    pc.Files().AddFile(folder + "bvmp3", Inf("06/01/2004"));
    EXPECT_EQ(RegisterInf(folder.c_str(), "bvmp3.inf"), -1);
    EXPECT_TRUE(pc.Sweep().Inf().Copies().empty());
    EXPECT_EQ(RegisterInf(folder.c_str(), "bvmp3"), 0);  // 259 characters
}

TEST(UpdateInf, ReplacesOnlyAnExistingCopyWithANewerOrEqualOne) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Files().AddFile("C:\\Setup\\bvmp3.inf", Inf("06/01/2004,1.0.0.1"));
    EXPECT_EQ(UpdateInf("C:\\Setup\\", "bvmp3.inf"), -1);  // nothing to replace yet
    EXPECT_EQ(RegisterInf("C:\\Setup\\", "bvmp3.inf"), 0);
    EXPECT_EQ(UpdateInf("C:\\Setup\\", "bvmp3.inf"), 0);  // the same version

    pc.Files().AddFile("C:\\Old\\bvmp3.inf", Inf("05/01/2004,1.0.0.9"));
    EXPECT_EQ(UpdateInf("C:\\Old\\", "bvmp3.inf"), -1);
    // The same date with a higher version is accepted. oem0.inf takes the whole new text, extra
    // section included, and the media location moves to C:\New\. The copy count stays at one, so
    // an update overwrites in place.
    pc.Files().AddFile("C:\\New\\bvmp3.inf", Inf("06/01/2004,1.0.0.2", "[Extra]\r\n"));
    EXPECT_EQ(UpdateInf("C:\\New\\", "bvmp3.inf"), 0);
    ASSERT_EQ(pc.Sweep().Inf().Copies().size(), 1u);
    std::string stored;
    pc.Files().ReadFile("C:\\WINDOWS\\INF\\oem0.inf", &stored);
    EXPECT_EQ(stored, Inf("06/01/2004,1.0.0.2", "[Extra]\r\n"));
    EXPECT_EQ(pc.Sweep().Inf().Copies()[0].mediaLocation, "C:\\New\\");
}

// The input mixes a leading comment line, model lines with padding around '=' and ',', a trailing
// ';' comment and a [Strings] section. The expected output shows how each of these is rewritten or
// left out.
const std::string kUsbStorInf =
    "; USB mass storage\r\n"
    "[Version]\r\n"
    "Signature=\"$CHICAGO$\"\r\n"
    "[Microsoft]\r\n"
    "%USB\\VID_0A11&PID_0001.DeviceDesc% = USBSTOR_BULK, USB\\VID_0A11&PID_0001  ; a disk\r\n"
    "%Generic.DeviceDesc%=USBSTOR_CBI ,  USB\\Class_08&SubClass_04\r\n"
    "[Strings]\r\n"
    "Generic.DeviceDesc=\"USB Floppy, generic\"\r\n";

TEST(CopyBvumsInfVIDPIDs, AppendsTheModelLinesAndThePlayersId) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Files().AddFile("C:\\WINDOWS\\INF\\usbstor.inf", kUsbStorInf);
    pc.Files().AddFile("C:\\Setup\\bvums.txt", "[Models]\r\n");
    // The output already holds a [Models] line, and the copied block is appended after it rather
    // than replacing it. Success returns 1.
    EXPECT_EQ(CopyBvumsInfVIDPIDs("C:\\WINDOWS\\INF\\usbstor.inf", "C:\\Setup\\bvums.txt"), 1);
    std::string text;
    ASSERT_TRUE(pc.Files().ReadFile("C:\\Setup\\bvums.txt", &text));
    // Each model line keeps its install section and hardware ID. Its description token becomes
    // %USB\Generic.DeviceDesc%, and the spaces and the ';' comment are dropped. A blank line opens
    // the block, and the fixed player line plus a blank line close it. No [Strings] line is
    // copied.
    EXPECT_EQ(text,
              "[Models]\r\n"
              "\r\n"
              "%USB\\Generic.DeviceDesc%=USBSTOR_BULK,USB\\VID_0A11&PID_0001\r\n"
              "%USB\\Generic.DeviceDesc%=USBSTOR_CBI,USB\\Class_08&SubClass_04\r\n"
              "%USB\\Generic.DeviceDesc%=Generic.install,USB\\VID_2E71&PID_4471\r\n"
              "\r\n");
    // Checks that no handle opened by the call is left open afterwards.
    pc.ExpectNothingOpen();
}

TEST(CopyBvumsInfVIDPIDs, WithoutAMicrosoftSectionOnlyThePlayersLine) {
    // Three inputs yield no model lines: an INF without the models section, a path with no file,
    // and a file lacking [Version] that is not opened as an INF. Each still returns 1.
    for (const char* inf : {"C:\\noms.inf", "C:\\missing.inf", "C:\\notinf.inf"}) {
        SweepPc pc(sim::OsPreset::kWindows98);
        pc.Files().AddFile("C:\\noms.inf", "[Version]\r\nSignature=$Windows NT$\r\n[Other]\r\nx=y\r\n");
        pc.Files().AddFile("C:\\notinf.inf", "[Microsoft]\r\nx=y\r\n");  // no [Version]: not opened
        // The output file does not exist beforehand, so the call creates it. With no model lines
        // found, no blank line precedes the player line; only the closing blank line follows it.
        EXPECT_EQ(CopyBvumsInfVIDPIDs(inf, "C:\\out.txt"), 1);
        std::string text;
        ASSERT_TRUE(pc.Files().ReadFile("C:\\out.txt", &text));
        EXPECT_EQ(text, "%USB\\Generic.DeviceDesc%=Generic.install,USB\\VID_2E71&PID_4471\r\n\r\n") << inf;
        pc.ExpectNothingOpen();
    }
}

TEST(CopyBvumsInfVIDPIDs, FailsWhenTheOutputCannotBeOpened) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    pc.Files().AddFile("C:\\usbstor.inf", kUsbStorInf);
    // A path inside a missing folder, or one naming an existing folder, cannot be opened for
    // writing, so the call returns 0. The missing folder is not created as a side effect.
    EXPECT_EQ(CopyBvumsInfVIDPIDs("C:\\usbstor.inf", "C:\\NoFolder\\out.txt"), 0);
    EXPECT_EQ(CopyBvumsInfVIDPIDs("C:\\usbstor.inf", "C:\\WINDOWS"), 0);
    EXPECT_FALSE(pc.Files().Exists("C:\\NoFolder"));
    pc.ExpectNothingOpen();
}

// Line texts are read into 260 bytes: a line of 259 characters is copied whole, a longer one
// is left out, and the line feed written after a full line runs past nothing.
TEST(CopyBvumsInfVIDPIDs, CopiesLinesThatFitTheirBuffer) {
    SweepPc pc(sim::OsPreset::kWindowsXp);
    // 259 characters plus the terminator fill 260 bytes exactly; 260 characters do not fit.
    const std::string fits(259, 'f'), tooLong(260, 't');
    pc.Files().AddFile("C:\\long.inf", "[Version]\r\nSignature=$Windows NT$\r\n[Microsoft]\r\nA=" + fits +
                                           "\r\nB=" + tooLong + "\r\nC=short\r\n");
    EXPECT_EQ(CopyBvumsInfVIDPIDs("C:\\long.inf", "C:\\out.txt"), 1);
    std::string text;
    pc.Files().ReadFile("C:\\out.txt", &text);
    // The key before '=' is replaced by the generic description, and the value is kept. A's
    // 259-character value comes through whole, and B's 260-character value is dropped. C, which
    // follows B, is still copied, so an overlong line skips only itself and does not end the copy.
    EXPECT_EQ(text, "\r\n%USB\\Generic.DeviceDesc%=" + fits +
                        "\r\n%USB\\Generic.DeviceDesc%=short\r\n"
                        "%USB\\Generic.DeviceDesc%=Generic.install,USB\\VID_2E71&PID_4471\r\n\r\n");
}

}  // namespace
