// The files of the simulated PC: a player's drive letter serves the root directory of the FAT
// volume on its data drive. Volumes are made by mkfs.fat and mtools and written into the player
// from raw bytes; what the PC changed is read back from the player and judged by mtools and
// fsck.fat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/control_codes.h"
#include "platform/errors.h"
#include "platform/file_access.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/player_disk.h"

namespace {

using bvtest::PlayerDisk;

uint32_t LastError() { return platform::System().GetLastError(); }

class PlayerFiles : public ::testing::TestWithParam<bool> {
protected:
    static sim::PlayerConfig SmallPlayer() {
        sim::PlayerConfig config;
        config.capacityBytes = 24ull << 20;
        return config;
    }
    void SetUp() override {
        ASSERT_TRUE(bvtest::AllocateDataDrive(player));
        ASSERT_EQ(disk.Format(player), "");
        ASSERT_EQ(disk.Put("SETTINGS.DAT", std::vector<uint8_t>(5000, 0x5E), true), "");
        ASSERT_EQ(disk.Put("PLAIN.TXT", {'h', 'i'}), "");
        ASSERT_EQ(disk.Put("Long Name.mp3", std::vector<uint8_t>(3000, 0x33)), "");
        ASSERT_TRUE(bvtest::Shell("mattrib -i " + disk.Volume() + " -a ::/PLAIN.TXT").Ok());
        ASSERT_TRUE(bvtest::Shell("mmd -i " + disk.Volume() + " ::/MUSIC").Ok());
        ASSERT_TRUE(disk.WriteTo(player));
    }
    // What the PC left on the player, read back into the image.
    void ReadBack() { ASSERT_TRUE(disk.ReadFrom(player)); }

    sim::ScopedPc scope{sim::OsPreset::kWindowsXp};
    sim::Player& player = scope.Pc().AddPlayer(SmallPlayer());  // E:
    PlayerDisk disk{std::string("files_") + (GetParam() ? "partitioned" : "superfloppy") + ".img", GetParam()};
    platform::IFiles& files = platform::Files();
};

TEST_P(PlayerFiles, AttributesAsWindowsReportsThem) {
    EXPECT_EQ(files.GetFileAttributes(L"E:\\SETTINGS.DAT"), platform::kFileAttributeReadOnly | platform::kFileAttributeArchive);
    EXPECT_EQ(files.GetFileAttributes(L"e:/settings.dat"), platform::kFileAttributeReadOnly | platform::kFileAttributeArchive);
    EXPECT_EQ(files.GetFileAttributes(L"E:\\PLAIN.TXT"), platform::kFileAttributeNormal);
    EXPECT_EQ(files.GetFileAttributes(L"E:\\MUSIC"), platform::kFileAttributeDirectory);
    EXPECT_EQ(files.GetFileAttributes(L"E:\\LONGNA~1.MP3"), platform::kFileAttributeArchive);

    EXPECT_TRUE(files.SetFileAttributes(L"E:\\SETTINGS.DAT", platform::kFileAttributeNormal));
    EXPECT_EQ(files.GetFileAttributes(L"E:\\SETTINGS.DAT"), platform::kFileAttributeNormal);
    EXPECT_TRUE(files.SetFileAttributes(L"E:\\PLAIN.TXT", platform::kFileAttributeHidden | platform::kFileAttributeReadOnly));
    ReadBack();
    EXPECT_EQ(disk.Fsck(), "");
    const std::string attributes = bvtest::Shell("mattrib -i " + disk.Volume() + " ::/SETTINGS.DAT ::/PLAIN.TXT").output;
    // mattrib's columns: archive, system, hidden, read-only.
    EXPECT_NE(attributes.find("             ::/SETTINGS.DAT"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("      HR     ::/PLAIN.TXT"), std::string::npos) << attributes;
}

TEST_P(PlayerFiles, DeleteRemovesTheFileFromThePlayer) {
    // Windows deletes no read-only file; with its attributes cleared it goes.
    EXPECT_FALSE(files.DeleteFile(L"E:\\SETTINGS.DAT"));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);
    EXPECT_TRUE(files.SetFileAttributes(L"E:\\SETTINGS.DAT", platform::kFileAttributeNormal));
    EXPECT_TRUE(files.DeleteFile(L"E:\\SETTINGS.DAT"));
    EXPECT_EQ(files.GetFileAttributes(L"E:\\SETTINGS.DAT"), platform::kInvalidFileAttributes);
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
    EXPECT_FALSE(files.DeleteFile(L"E:\\SETTINGS.DAT"));
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
    EXPECT_TRUE(files.DeleteFile(L"E:\\LONGNA~1.MP3"));
    EXPECT_FALSE(files.DeleteFile(L"E:\\MUSIC"));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);

    ReadBack();
    EXPECT_EQ(disk.Fsck(), "");
    const std::string listing = disk.Listing();
    EXPECT_EQ(listing.find("SETTINGS"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Long Name"), std::string::npos) << listing;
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
    sim::Player& erased = scope.Pc().AddPlayer();  // E: a data drive never formatted
    ASSERT_TRUE(bvtest::AllocateDataDrive(erased));
    scope.Pc().AddPlayer();  // F: a new player, its medium without a table
    sim::Player& locked = scope.Pc().AddPlayer();  // G: its volume held locked by a program
    ASSERT_TRUE(bvtest::AllocateDataDrive(locked));
    const platform::Handle volume = platform::DeviceIo().CreateFile(
        L"\\\\.\\G:", platform::kGenericRead | platform::kGenericWrite, platform::kFileShareRead | platform::kFileShareWrite,
        platform::kOpenExisting, 0);
    uint32_t returned = 0;
    ASSERT_TRUE(platform::DeviceIo().DeviceIoControl(volume, platform::kFsctlLockVolume, nullptr, 0, nullptr, 0,
                                                     &returned));
    const struct {
        const wchar_t* path;
        uint32_t error;
    } cases[] = {
        {L"E:\\SETTINGS.DAT", platform::kErrorUnrecognizedVolume},
        {L"F:\\SETTINGS.DAT", platform::kErrorNotReady},
        {L"G:\\SETTINGS.DAT", platform::kErrorAccessDenied},
        {L"Z:\\SETTINGS.DAT", platform::kErrorPathNotFound},
        {L"C:\\SETTINGS.DAT", platform::kErrorPathNotFound},  // not a player: no files yet
        {L"E:\\MUSIC\\SETTINGS.DAT", platform::kErrorPathNotFound},
        {L"SETTINGS.DAT", platform::kErrorPathNotFound},
        {L"E:\\SET*.DAT", platform::kErrorInvalidName},
    };
    for (const auto& c : cases) {
        platform::System().SetLastError(0);
        EXPECT_EQ(platform::Files().GetFileAttributes(c.path), platform::kInvalidFileAttributes);
        EXPECT_EQ(LastError(), c.error) << std::string(c.path, c.path + wcslen(c.path));
        EXPECT_FALSE(platform::Files().DeleteFile(c.path));
        EXPECT_EQ(LastError(), c.error);
    }
    platform::Kernel().CloseHandle(volume);
}

TEST(PlayerFilesMissing, CurrentDirectoryIsTheOneThePcKeeps) {
    sim::ScopedPc scope;
    std::wstring path;
    ASSERT_TRUE(platform::Files().GetCurrentDirectory(path));
    EXPECT_EQ(path, L"C:\\BvUpdater");
    scope.Pc().Files().SetCurrentDirectory(L"D:\\Downloads\\Player Update");
    ASSERT_TRUE(platform::Files().GetCurrentDirectory(path));
    EXPECT_EQ(path, L"D:\\Downloads\\Player Update");
}

}  // namespace
