// The files of the simulated PC: a player's drive letter serves the root directory of the FAT
// volume on its data drive. Volumes are made by mkfs.fat and mtools and written into the player
// from raw bytes; what the PC changed is read back from the player and judged by mtools and
// fsck.fat. Drive C: holds files by handle, in memory or, below the program's folder, on the
// host, read back with the host's own file calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/control_codes.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/utf8.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/player_disk.h"

namespace {

using bvtest::PlayerDisk;

uint32_t LastError() { return platform::System().GetLastError(); }

class PlayerFiles : public ::testing::TestWithParam<bool> {
protected:
    static sim::PlayerConfig SmallPlayer() {
        sim::PlayerConfig config;
        // 24ull << 20 is 24 MiB, 25,165,824 bytes; the suffix keeps the shift in 64 bits.
        config.capacityBytes = 24ull << 20;
        return config;
    }
    // The order matters: the data drive is allocated before Format is given the player, and every
    // file and attribute is settled in the image with mtools before WriteTo copies the image into
    // the player. A change made to the image after WriteTo would not reach the PC. Each disk
    // helper returns an empty string on success, which is why it is compared with "".
    void SetUp() override {
        ASSERT_TRUE(bvtest::AllocateDataDrive(player));
        ASSERT_EQ(disk.Format(player), "");
        ASSERT_EQ(disk.Put("SETTINGS.DAT", std::vector<uint8_t>(5000, 0x5E), true), "");
        ASSERT_EQ(disk.Put("PLAIN.TXT", {'h', 'i'}), "");
        // The long name forces a long-name entry; the tests reach the file through its short alias
        // LONGNA~1.MP3.
        ASSERT_EQ(disk.Put("Long Name.mp3", std::vector<uint8_t>(3000, 0x33)), "");
        ASSERT_TRUE(bvtest::Shell("mattrib -i " + disk.Volume() + " -a ::/PLAIN.TXT").Ok());
        ASSERT_TRUE(bvtest::Shell("mmd -i " + disk.Volume() + " ::/MUSIC").Ok());
        ASSERT_TRUE(disk.WriteTo(player));
    }
    // What the PC left on the player, read back into the image.
    void ReadBack() { ASSERT_TRUE(disk.ReadFrom(player)); }

    sim::ScopedPc scope{sim::OsPreset::kWindowsXp};
    // A:, C: and D: are already taken on a new PC, so the first player gets E:.
    sim::Player& player = scope.Pc().AddPlayer(SmallPlayer());  // E:
    // Each parameter gets its own image file name, so the two runs of a test never share a file on
    // the host.
    PlayerDisk disk{std::string("files_") + (GetParam() ? "partitioned" : "superfloppy") + ".img", GetParam()};
    platform::IFiles& files = platform::Files();
};

TEST_P(PlayerFiles, AttributesAsWindowsReportsThem) {
    EXPECT_EQ(files.GetFileAttributes(L"E:\\SETTINGS.DAT"), platform::kFileAttributeReadOnly | platform::kFileAttributeArchive);
    // Lower case and forward slashes name the same entry, because the lookup ignores case and
    // accepts either separator.
    EXPECT_EQ(files.GetFileAttributes(L"e:/settings.dat"), platform::kFileAttributeReadOnly | platform::kFileAttributeArchive);
    EXPECT_EQ(files.GetFileAttributes(L"E:\\PLAIN.TXT"), platform::kFileAttributeNormal);
    EXPECT_EQ(files.GetFileAttributes(L"E:\\MUSIC"), platform::kFileAttributeDirectory);
    EXPECT_EQ(files.GetFileAttributes(L"E:\\LONGNA~1.MP3"), platform::kFileAttributeArchive);

    EXPECT_TRUE(files.SetFileAttributes(L"E:\\SETTINGS.DAT", platform::kFileAttributeNormal));
    EXPECT_EQ(files.GetFileAttributes(L"E:\\SETTINGS.DAT"), platform::kFileAttributeNormal);
    EXPECT_TRUE(files.SetFileAttributes(L"E:\\PLAIN.TXT", platform::kFileAttributeHidden | platform::kFileAttributeReadOnly));
    // Reading the image back is the only way the changes reach mtools and fsck.fat; an empty Fsck
    // result means the checker reported nothing.
    ReadBack();
    EXPECT_EQ(disk.Fsck(), "");
    const std::string attributes = bvtest::Shell("mattrib -i " + disk.Volume() + " ::/SETTINGS.DAT ::/PLAIN.TXT").output;
    // mattrib's columns: archive, system, hidden, read-only.
    EXPECT_NE(attributes.find("             ::/SETTINGS.DAT"), std::string::npos) << attributes;
    // H and R stand in the hidden and read-only columns, and the archive column is blank.
    EXPECT_NE(attributes.find("      HR     ::/PLAIN.TXT"), std::string::npos) << attributes;
}

TEST_P(PlayerFiles, DeleteRemovesTheFileFromThePlayer) {
    // Windows deletes no read-only file; with its attributes cleared it goes.
    EXPECT_FALSE(files.DeleteFile(L"E:\\SETTINGS.DAT"));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);
    EXPECT_TRUE(files.SetFileAttributes(L"E:\\SETTINGS.DAT", platform::kFileAttributeNormal));
    EXPECT_TRUE(files.DeleteFile(L"E:\\SETTINGS.DAT"));
    // A missing file makes GetFileAttributes return the invalid value and set file-not-found, and
    // a second delete fails the same way.
    EXPECT_EQ(files.GetFileAttributes(L"E:\\SETTINGS.DAT"), platform::kInvalidFileAttributes);
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
    EXPECT_FALSE(files.DeleteFile(L"E:\\SETTINGS.DAT"));
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
    EXPECT_TRUE(files.DeleteFile(L"E:\\LONGNA~1.MP3"));
    // A directory is refused by DeleteFile with access-denied, not removed.
    EXPECT_FALSE(files.DeleteFile(L"E:\\MUSIC"));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);

    ReadBack();
    EXPECT_EQ(disk.Fsck(), "");
    const std::string listing = disk.Listing();
    EXPECT_EQ(listing.find("SETTINGS"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Long Name"), std::string::npos) << listing;
    // PLAIN.TXT must still hold its two bytes, which shows the deletions left the neighbouring
    // file untouched.
    std::vector<uint8_t> plain;
    EXPECT_TRUE(disk.Get("PLAIN.TXT", &plain));
    EXPECT_EQ(plain, (std::vector<uint8_t>{'h', 'i'}));
}

INSTANTIATE_TEST_SUITE_P(Volumes, PlayerFiles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Partitioned" : "Superfloppy");
                         });

// Paths that lead to no file, and players whose data drive holds no volume.
TEST(PlayerFilesMissing, AnswersAsWindowsDoes) {
    sim::ScopedPc scope{sim::OsPreset::kWindowsXp};
    // E: has a data drive but no volume on it, so every call answers unrecognized-volume.
    sim::Player& erased = scope.Pc().AddPlayer();  // E: a data drive never formatted
    ASSERT_TRUE(bvtest::AllocateDataDrive(erased));
    // No data drive is allocated for F:, so its calls answer not-ready.
    scope.Pc().AddPlayer();  // F: a new player, its medium without a table
    sim::Player& locked = scope.Pc().AddPlayer();  // G: its volume held locked by a program
    ASSERT_TRUE(bvtest::AllocateDataDrive(locked));
    const platform::Handle volume = platform::DeviceIo().CreateFile(
        L"\\\\.\\G:", platform::kGenericRead | platform::kGenericWrite, platform::kFileShareRead | platform::kFileShareWrite,
        platform::kOpenExisting, 0);
    uint32_t returned = 0;
    ASSERT_TRUE(platform::DeviceIo().DeviceIoControl(volume, platform::kFsctlLockVolume, nullptr, 0, nullptr, 0,
                                                     &returned));
    // The expected errors show the order of the checks. On the unformatted E:, a path below the
    // root and a wildcard name give path-not-found and invalid-name, not unrecognized-volume, so
    // the name and path are refused before the volume is looked at.
    const struct {
        const wchar_t* path;
        uint32_t error;
    } cases[] = {
        {L"E:\\SETTINGS.DAT", platform::kErrorUnrecognizedVolume},
        {L"F:\\SETTINGS.DAT", platform::kErrorNotReady},
        {L"G:\\SETTINGS.DAT", platform::kErrorAccessDenied},
        {L"Z:\\SETTINGS.DAT", platform::kErrorPathNotFound},
        {L"C:\\SETTINGS.DAT", platform::kErrorPathNotFound},  // attributes and deletion are the players' only
        {L"E:\\MUSIC\\SETTINGS.DAT", platform::kErrorPathNotFound},
        {L"SETTINGS.DAT", platform::kErrorPathNotFound},
        {L"E:\\SET*.DAT", platform::kErrorInvalidName},
    };
    for (const auto& c : cases) {
        // The last error is cleared before each case, so a code left by the previous case cannot
        // pass for this one's.
        platform::System().SetLastError(0);
        EXPECT_EQ(platform::Files().GetFileAttributes(c.path), platform::kInvalidFileAttributes);
        // The message narrows each wide character to a char, which is enough for these ASCII
        // paths.
        EXPECT_EQ(LastError(), c.error) << std::string(c.path, c.path + wcslen(c.path));
        // DeleteFile has to fail with the same error as GetFileAttributes for every case.
        EXPECT_FALSE(platform::Files().DeleteFile(c.path));
        EXPECT_EQ(LastError(), c.error);
    }
    platform::Kernel().CloseHandle(volume);
}

TEST(PlayerFilesMissing, CurrentDirectoryIsTheOneThePcKeeps) {
    sim::ScopedPc scope;
    std::wstring path;
    ASSERT_TRUE(platform::Files().GetCurrentDirectory(path));
    // A new PC starts in C:\BvUpdater.
    EXPECT_EQ(path, L"C:\\BvUpdater");
    // The directory is set through the PC's own files object and read back through the platform
    // interface, so both sides share one current directory.
    scope.Pc().Files().SetCurrentDirectory(L"D:\\Downloads\\Player Update");
    ASSERT_TRUE(platform::Files().GetCurrentDirectory(path));
    EXPECT_EQ(path, L"D:\\Downloads\\Player Update");
}

namespace fs = std::filesystem;

// Reads the host file in binary mode, so the bytes come back exactly as stored, with no line-end
// translation.
std::string HostBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens with the access and disposition; the handle, or the error Windows would give.
struct Opened {
    // This is invalid when the open failed.
    platform::Handle handle;
    // This is 0 when the handle is valid, else the last error the failed open left.
    uint32_t error;
};
// The last error is cleared first, and it is read only for an invalid handle, so a successful open
// always reports 0.
Opened Open(const std::wstring& path, uint32_t access, uint32_t disposition) {
    platform::System().SetLastError(0);
    const platform::Handle handle = platform::Files().OpenFile(path, access, disposition);
    return {handle, platform::IsValidHandle(handle) ? 0u : LastError()};
}

// Reads from the handle's current position, not from the start, until ReadFile fails or returns 0
// bytes at the end of the file. For example, from position 6 of "hello world" it returns "world"
// and stops on the next read, which returns 0 bytes.
std::string ReadAll(platform::Handle file) {
    std::string bytes;
    char block[7];  // small, so a read that ends inside a block is met too
    uint32_t done = 0;
    while (platform::Files().ReadFile(file, block, sizeof block, &done) && done > 0) bytes.append(block, done);
    return bytes;
}

constexpr uint32_t kRead = platform::kGenericRead;
constexpr uint32_t kWrite = platform::kGenericWrite;

TEST(DriveCFiles, BytesByHandleAsWindowsGivesThem) {
    sim::ScopedPc scope;
    // The sandbox that holds drive C: is reached through Sweep().Files(); the folder is added
    // before the file placed in it.
    sim::FileSandbox& driveC = scope.Pc().Sweep().Files();
    driveC.AddFolder("C:\\Logs");
    driveC.AddFile("C:\\Logs\\old.txt", "old contents");
    platform::IFiles& files = platform::Files();

    const Opened made = Open(L"C:\\Logs\\new.txt", kRead | kWrite, platform::kCreateNew);
    ASSERT_TRUE(platform::IsValidHandle(made.handle));
    uint32_t done = 0;
    ASSERT_TRUE(files.WriteFile(made.handle, "hello world", 11, &done));
    EXPECT_EQ(done, 11u);
    uint64_t position = 0;
    // Seeking -5 from the end of the 11 bytes written gives position 6.
    ASSERT_TRUE(files.SetFilePointer(made.handle, -5, platform::kFileEnd, &position));
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(ReadAll(made.handle), "world");
    // Past the end is allowed and a write there leaves zeros between; before the start is not.
    ASSERT_TRUE(files.SetFilePointer(made.handle, 2, platform::kFileCurrent, &position));
    EXPECT_EQ(position, 13u);
    // Writing at 13 makes the file 14 bytes long, with zeros in bytes 11 and 12.
    ASSERT_TRUE(files.WriteFile(made.handle, "!", 1, &done));
    // From position 14, after the write, -15 would give -1, so the seek fails and the position is
    // kept.
    EXPECT_FALSE(files.SetFilePointer(made.handle, -15, platform::kFileCurrent, &position));
    EXPECT_EQ(LastError(), platform::kErrorNegativeSeek);
    // Open, the file cannot be deleted; closed, it can.
    EXPECT_FALSE(driveC.DeleteFile("C:\\Logs\\new.txt"));
    EXPECT_EQ(LastError(), platform::kErrorSharingViolation);
    EXPECT_TRUE(files.CloseFile(made.handle));
    std::string content;
    ASSERT_TRUE(driveC.ReadFile("C:\\Logs\\new.txt", &content));
    // The length 14 is given explicitly because the embedded zeros would end a C-string literal
    // early.
    EXPECT_EQ(content, std::string("hello world\0\0!", 14));
    // Once closed, the handle is unknown to the PC; content holds 14 bytes, so &content[0] is a
    // valid one-byte buffer.
    EXPECT_FALSE(files.ReadFile(made.handle, &content[0], 1, &done));
    EXPECT_EQ(LastError(), platform::kErrorInvalidHandle);

    // Different case and forward slashes still find old.txt.
    const Opened readOnly = Open(L"c:/logs/OLD.TXT", kRead, platform::kOpenExisting);
    ASSERT_TRUE(platform::IsValidHandle(readOnly.handle));
    // A handle opened for reading alone refuses writes with access-denied.
    EXPECT_FALSE(files.WriteFile(readOnly.handle, "x", 1, &done));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);
    EXPECT_EQ(ReadAll(readOnly.handle), "old contents");
    EXPECT_TRUE(files.CloseFile(readOnly.handle));

    const Opened kept = Open(L"C:\\Logs\\old.txt", kWrite, platform::kOpenAlways);
    ASSERT_TRUE(files.CloseFile(kept.handle));
    ASSERT_TRUE(driveC.ReadFile("C:\\Logs\\old.txt", &content));
    EXPECT_EQ(content, "old contents");
    const Opened emptied = Open(L"C:\\Logs\\old.txt", kWrite, platform::kCreateAlways);
    ASSERT_TRUE(files.CloseFile(emptied.handle));
    ASSERT_TRUE(driveC.ReadFile("C:\\Logs\\old.txt", &content));
    EXPECT_EQ(content, "");
    // Every handle this test opened has been closed again, so the sandbox counts none left open.
    EXPECT_EQ(driveC.OpenHandleCount(), 0u);
}

TEST(DriveCFiles, OpenFailuresAsWindowsGivesThem) {
    sim::ScopedPc scope;
    // C:\Logs is never added as a folder here, yet it opens as a folder (access-denied) and
    // none.txt inside it gives file-not-found rather than path-not-found, so AddFile makes the
    // file's folder as well.
    scope.Pc().Sweep().Files().AddFile("C:\\Logs\\old.txt");
    const struct {
        const wchar_t* path;
        uint32_t access, disposition, error;
    } cases[] = {
        {L"C:\\Logs\\old.txt", kWrite, platform::kCreateNew, platform::kErrorFileExists},
        {L"C:\\Logs\\none.txt", kRead, platform::kOpenExisting, platform::kErrorFileNotFound},
        {L"C:\\Logs\\none.txt", kRead, platform::kTruncateExisting, platform::kErrorInvalidParameter},
        {L"C:\\Logs\\none.txt", kWrite, platform::kTruncateExisting, platform::kErrorFileNotFound},
        {L"C:\\Logs\\old.txt", kWrite, 9, platform::kErrorInvalidParameter},
        {L"C:\\No Such Folder\\bv.log", kWrite, platform::kOpenAlways, platform::kErrorPathNotFound},
        {L"C:\\Logs\\old.txt\\bv.log", kWrite, platform::kOpenAlways, platform::kErrorPathNotFound},
        {L"C:\\Logs", kRead, platform::kOpenExisting, platform::kErrorAccessDenied},
        {L"C:\\Logs\\bv?.log", kWrite, platform::kOpenAlways, platform::kErrorInvalidName},
        {L"Z:\\bv.log", kWrite, platform::kOpenAlways, platform::kErrorPathNotFound},
        {L"\\\\server\\share\\bv.log", kWrite, platform::kOpenAlways, platform::kErrorPathNotFound},
    };
    for (const auto& c : cases) {
        const Opened opened = Open(c.path, c.access, c.disposition);
        EXPECT_FALSE(platform::IsValidHandle(opened.handle)) << platform::ToUtf8(c.path);
        EXPECT_EQ(opened.error, c.error) << platform::ToUtf8(c.path);
    }
    // None of the failed opens, not even the truncate cases, left none.txt behind.
    EXPECT_FALSE(scope.Pc().Sweep().Files().Exists("C:\\Logs\\none.txt"));
}

// The program's folder: the current directory stands for a host folder, and relative names
// are taken from it in every form Windows knows.
TEST(DriveCFiles, TheProgramsFolderIsAHostFolder) {
    const fs::path host = fs::absolute("drive_c_program_folder");
    // The folder is removed first, so files left by an earlier run cannot satisfy the checks.
    fs::remove_all(host);
    fs::create_directories(host / "sub");
    // The 12 bytes include 0x1A and a NUL, and the length is explicit so the NUL is kept; a
    // text-mode read or a read that stopped at either byte would come back short.
    std::ofstream(host / "Usbmsc.SB", std::ios::binary) << std::string("image\x1A\0bytes", 12);

    sim::ScopedPc scope;
    scope.Pc().Files().SetCurrentDirectory(L"C:\\Program Files\\Nova");
    ASSERT_TRUE(scope.Pc().Files().MapCurrentDirectory(host.string()));
    // Each form resolves against the current directory: plain relative, dot-relative,
    // drive-relative, root-relative, and absolute with other case and a sub\.. step. All of them
    // match the host name Usbmsc.SB regardless of case.
    for (const wchar_t* name : {L"usbmsc.sb", L".\\USBMSC.SB", L"C:usbmsc.sb", L"\\Program Files\\Nova\\usbmsc.sb",
                                L"C:\\PROGRAM FILES\\nova\\sub\\..\\usbmsc.sb"}) {
        const Opened opened = Open(name, kRead, platform::kOpenExisting);
        ASSERT_TRUE(platform::IsValidHandle(opened.handle)) << platform::ToUtf8(name) << " " << opened.error;
        EXPECT_EQ(ReadAll(opened.handle), std::string("image\x1A\0bytes", 12)) << platform::ToUtf8(name);
        platform::Files().CloseFile(opened.handle);
    }

    // A relative name with a subfolder reaches the host folder, and open-always creates the file
    // there.
    const Opened log = Open(L"sub\\run.log", kRead | kWrite, platform::kOpenAlways);
    ASSERT_TRUE(platform::IsValidHandle(log.handle));
    uint32_t done = 0;
    ASSERT_TRUE(platform::Files().WriteFile(log.handle, "line\r\n", 6, &done));
    platform::Files().CloseFile(log.handle);
    // The bytes arrive on the host exactly, with CR LF unchanged.
    EXPECT_EQ(HostBytes(host / "sub" / "run.log"), "line\r\n");

    EXPECT_EQ(Open(L"missing\\run.log", kWrite, platform::kOpenAlways).error, platform::kErrorPathNotFound);
    EXPECT_FALSE(fs::exists(host / "missing"));
    EXPECT_EQ(Open(L"none.sb", kRead, platform::kOpenExisting).error, platform::kErrorFileNotFound);
    EXPECT_EQ(Open(L"sub", kRead, platform::kOpenExisting).error, platform::kErrorAccessDenied);
    EXPECT_EQ(Open(L"usbmsc.sb", kWrite, platform::kCreateNew).error, platform::kErrorFileExists);

    // The clean-up library's calls do not reach the host's files.
    sim::FileSandbox& driveC = scope.Pc().Sweep().Files();
    EXPECT_FALSE(driveC.Exists("C:\\Program Files\\Nova\\usbmsc.sb"));
    EXPECT_FALSE(driveC.DeleteFile("C:\\Program Files\\Nova\\usbmsc.sb"));
    std::string name;
    EXPECT_EQ(driveC.FindFirstFile("C:\\Program Files\\Nova\\usbmsc.sb", &name), platform::kInvalidHandle);
    EXPECT_TRUE(fs::exists(host / "Usbmsc.SB"));

    // Only a folder of C: can stand for a host folder, and only a folder for it.
    EXPECT_FALSE(scope.Pc().Files().MapCurrentDirectory((host / "none").string()));
    EXPECT_FALSE(scope.Pc().Files().MapCurrentDirectory((host / "Usbmsc.SB").string()));
    scope.Pc().Files().SetCurrentDirectory(L"D:\\");
    EXPECT_FALSE(scope.Pc().Files().MapCurrentDirectory(host.string()));
    fs::remove_all(host);
}

// Without a mapping of its own, a new PC's program folder is the host folder it was made in.
TEST(DriveCFiles, ANewPcRunsWhereTheHostProcessRuns) {
    // fs::absolute resolves against the host process's working directory, which is where the new
    // PC's C:\BvUpdater points.
    const fs::path file = fs::absolute("drive_c_started_here.txt");
    std::ofstream(file) << "here";
    sim::ScopedPc scope;
    const Opened opened = Open(L"C:\\BvUpdater\\drive_c_started_here.txt", kRead, platform::kOpenExisting);
    ASSERT_TRUE(platform::IsValidHandle(opened.handle));
    EXPECT_EQ(ReadAll(opened.handle), "here");
    platform::Files().CloseFile(opened.handle);
    fs::remove(file);
}

}  // namespace
