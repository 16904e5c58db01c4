// Volume and disk devices of the NT family: locks, geometry, the drive layout in the MBR and
// sector I/O relative to the partition.
#include <gtest/gtest.h>

#include <vector>

#include "platform/control_codes.h"
#include "platform/errors.h"
#include "raw.h"
#include "sim/pc/sim_pc.h"
#include "tests/fixtures/raw_player.h"

namespace {

using namespace rawtest;

// Wraps DeviceIoControl so a test can pass only a control code. The byte count always goes to a
// local and is copied out only when `returned` is given. The call's own result is returned
// unchanged, so LastError() still explains a false answer.
bool Control(platform::Handle h, uint32_t code, const void* in = nullptr, uint32_t inSize = 0,
             void* out = nullptr, uint32_t outSize = 0, uint32_t* returned = nullptr) {
    uint32_t count = 0;
    bool ok = platform::DeviceIo().DeviceIoControl(h, code, in, inSize, out, outSize, &count);
    if (returned != nullptr) *returned = count;
    return ok;
}

// Seeks from the start of the handle and reads `size` bytes. A failed seek, a failed read or a
// short read is recorded as a nonfatal test failure. The buffer is returned anyway; it starts
// zero-filled, so bytes that were never read stay zero.
std::vector<uint8_t> ReadAt(platform::Handle h, uint64_t offset, uint32_t size) {
    std::vector<uint8_t> data(size);
    uint32_t done = 0;
    EXPECT_TRUE(platform::DeviceIo().SetFilePointer(h, int64_t(offset), platform::kFileBegin, nullptr));
    EXPECT_TRUE(platform::DeviceIo().ReadFile(h, data.data(), size, &done));
    EXPECT_EQ(done, size);
    return data;
}

// Succeeds only when the seek, the write and a full-length transfer all do. The && chain stops at
// the first failure, so nothing is written after a failed seek.
bool WriteAt(platform::Handle h, uint64_t offset, const std::vector<uint8_t>& data) {
    uint32_t done = 0;
    return platform::DeviceIo().SetFilePointer(h, int64_t(offset), platform::kFileBegin, nullptr) &&
           platform::DeviceIo().WriteFile(h, data.data(), uint32_t(data.size()), &done) &&
           done == data.size();
}

// Each test gets an XP-family simulated PC with one player whose data drive is allocated in SetUp.
// The tests reach that drive as E: and as PhysicalDrive1.
class Volume : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AllocateDataDrive(player)); }
    // Sector count of the first drive at 512 bytes per sector, rounded down when the size is not a
    // multiple of 512.
    uint64_t DataSectors() { return player.Drives().at(0).sizeBytes / 512; }
    void Close(platform::Handle h) { platform::Kernel().CloseHandle(h); }

    // `scope` is declared before `player`, and members are initialized in declaration order, so
    // the PC exists before AddPlayer is called on it.
    sim::ScopedPc scope{sim::OsPreset::kWindowsXp};
    sim::Player& player = scope.Pc().AddPlayer();
};

TEST_F(Volume, LockIsHeldByOneHandleAtATime) {
    platform::Handle a = Open(L"\\\\.\\E:");
    platform::Handle b = Open(L"\\\\.\\E:");
    ASSERT_NE(a, platform::kInvalidHandle);
    ASSERT_NE(b, platform::kInvalidHandle);
    EXPECT_TRUE(Control(a, platform::kFsctlLockVolume));
    // A second handle to the same volume cannot take the lock while `a` holds it. It cannot
    // release a lock it does not own either, and that failure reports not-locked rather than
    // access denied.
    EXPECT_FALSE(Control(b, platform::kFsctlLockVolume));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);
    EXPECT_FALSE(Control(b, platform::kFsctlUnlockVolume));
    EXPECT_EQ(LastError(), platform::kErrorNotLocked);
    EXPECT_EQ(Open(L"\\\\.\\E:"), platform::kInvalidHandle);  // a locked volume takes no opener
    // The lock holder may dismount, unlock and lock again through the same handle.
    EXPECT_TRUE(Control(a, platform::kFsctlDismountVolume));
    EXPECT_TRUE(Control(a, platform::kFsctlUnlockVolume));
    EXPECT_TRUE(Control(a, platform::kFsctlLockVolume));
    Close(a);  // closing lets go of the lock
    EXPECT_TRUE(Control(b, platform::kFsctlLockVolume));
    EXPECT_TRUE(Control(b, platform::kFsctlUnlockVolume));
    // Once the volume is marked busy, the lock is refused even though no handle holds it.
    scope.Pc().SetVolumeBusy('E', true);
    EXPECT_FALSE(Control(b, platform::kFsctlLockVolume));
    Close(b);
}

TEST_F(Volume, GeometryIsThatOfRemovableMedia) {
    platform::Handle volume = Open(L"\\\\.\\E:");
    uint8_t geometry[24];
    uint32_t returned = 0;
    ASSERT_TRUE(Control(volume, platform::kIoctlDiskGetDriveGeometry, nullptr, 0, geometry, 24,
                        &returned));
    EXPECT_EQ(returned, 24u);
    // Cylinders are the sector count over the fixed 64 heads times 32 sectors per track, rounded
    // down. For example, 1,000,000 sectors give 488 cylinders. Media type sits at offset 8, heads
    // at 12, sectors per track at 16 and bytes per sector at 20.
    EXPECT_EQ(Get64(geometry), DataSectors() / (64 * 32));
    EXPECT_EQ(Get32(geometry + 8), 11u);  // RemovableMedia
    EXPECT_EQ(Get32(geometry + 12), 64u);
    EXPECT_EQ(Get32(geometry + 16), 32u);
    EXPECT_EQ(Get32(geometry + 20), 512u);
    // A 20-byte buffer is four bytes short of the 24-byte structure, so the call fails instead of
    // returning a truncated geometry.
    EXPECT_FALSE(Control(volume, platform::kIoctlDiskGetDriveGeometry, nullptr, 0, geometry, 20));
    EXPECT_EQ(LastError(), platform::kErrorInsufficientBuffer);
    Close(volume);
}

TEST_F(Volume, LayoutIsWrittenToTheMbrAndMovesTheVolume) {
    // The disk is rounded down to whole cylinders, so the partition ends on a cylinder boundary
    // and may stop short of the drive's last sector.
    const uint64_t cylinders = DataSectors() / (64 * 32);
    const uint64_t diskBytes = cylinders * 64 * 32 * 512;
    // The 136 bytes are an 8-byte header (partition count, then signature) plus four 32-byte
    // entries. Each entry holds the start offset at 0, the length at 8, hidden sectors at 16, the
    // partition number at 20, the type at 24, the boot flag at 25, recognized at 26 and rewrite at
    // 27.
    uint8_t layout[136] = {};
    Put32(layout, 4);
    for (int i = 0; i < 4; ++i) {
        uint8_t* entry = layout + 8 + 32 * i;
        Put32(entry + 20, i + 1);
        entry[27] = 1;  // rewrite
    }
    // The first entry starts one 32-sector track in (byte 16384) and runs to the rounded end. It
    // has type 6 and is marked recognized; entries 2-4 keep type 0.
    Put64(layout + 8, 32 * 512);
    Put64(layout + 16, diskBytes - 32 * 512);
    Put32(layout + 24, 32);
    layout[32] = 6;
    layout[34] = 1;

    platform::Handle before = Open(L"\\\\.\\E:");
    platform::Handle disk = Open(L"\\\\.\\PhysicalDrive1");
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskDeleteDriveLayout));
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskSetDriveLayout, layout, sizeof layout));
    // In the MBR the partition table starts at byte 446, with 16 bytes per entry: boot flag at 0,
    // type at 4, first LBA at 8, sector count at 12. The signature 55h AAh sits at 510.
    std::vector<uint8_t> mbr = ReadAt(disk, 0, 512);
    EXPECT_EQ(mbr[510], 0x55);
    EXPECT_EQ(mbr[511], 0xAA);
    EXPECT_EQ(mbr[0], 0x00);        // built on a blank sector, not on erased flash
    EXPECT_EQ(mbr[446], 0x00);      // not bootable
    EXPECT_EQ(mbr[446 + 4], 6);     // FAT16
    EXPECT_EQ(Get32(mbr.data() + 446 + 8), 32u);
    // The entry's sector count is the cylinder-rounded sector total less the 32 hidden sectors.
    EXPECT_EQ(Get32(mbr.data() + 446 + 12), uint32_t(diskBytes / 512 - 32));
    EXPECT_EQ(mbr[462 + 4], 0);     // entries 2-4 empty

    // The buffer has 32 bytes more room than a four-entry layout, yet `returned` must still be
    // exactly 136.
    uint8_t read[168] = {};
    uint32_t returned = 0;
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskGetDriveLayout, nullptr, 0, read, sizeof read,
                        &returned));
    EXPECT_EQ(returned, 136u);
    EXPECT_EQ(Get32(read), 4u);
    EXPECT_EQ(Get64(read + 8), 32u * 512);
    EXPECT_EQ(Get64(read + 16), diskBytes - 32 * 512);
    EXPECT_EQ(Get32(read + 24), 32u);
    // The first entry reports partition number 1. read[40 + 24] is the type byte of the second
    // entry, which stays empty.
    EXPECT_EQ(Get32(read + 28), 1u);
    EXPECT_EQ(read[32], 6);
    EXPECT_EQ(read[34], 1);  // recognized
    EXPECT_EQ(read[40 + 24], 0);

    // The partition is found when a volume is opened: the new handle's sector 0 is sector 32.
    const std::vector<uint8_t> marker(512, 0xA5);
    platform::Handle after = Open(L"\\\\.\\E:");
    ASSERT_TRUE(WriteAt(after, 0, marker));
    EXPECT_EQ(ReadAt(disk, 32 * 512, 512), marker);
    // `before` was opened while no layout existed, so its byte 512 is still disk byte 512 and not
    // partition sector 1.
    ASSERT_TRUE(WriteAt(before, 512, marker));  // opened before: still the whole disk
    EXPECT_EQ(ReadAt(disk, 512, 512), marker);

    // Deleting the layout clears both the signature and the first entry's type.
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskDeleteDriveLayout));
    mbr = ReadAt(disk, 0, 512);
    EXPECT_EQ(mbr[510], 0);
    EXPECT_EQ(mbr[446 + 4], 0);
    Close(before);
    Close(after);
    Close(disk);
}

// DRIVE_LAYOUT_INFORMATION with four PARTITION_INFORMATION entries: the first from
// `startSector` over `sectors` sectors of 512 bytes, the others empty; all rewritten.
std::vector<uint8_t> Layout(uint64_t startSector, uint64_t sectors, uint8_t type = 6) {
    std::vector<uint8_t> layout(136, 0);
    Put32(layout.data(), 4);
    for (int i = 0; i < 4; ++i) {
        uint8_t* entry = layout.data() + 8 + 32 * i;
        Put32(entry + 20, i + 1);
        entry[27] = 1;
    }
    // Layout offsets and lengths are in bytes, so sector numbers are scaled by 512 here. Hidden
    // sectors keep the sector number, truncated to 32 bits.
    Put64(layout.data() + 8, startSector * 512);
    Put64(layout.data() + 16, sectors * 512);
    Put32(layout.data() + 24, uint32_t(startSector));
    layout[32] = type;
    layout[34] = 1;
    return layout;
}

// The formatter's road on Windows 2000 and XP: the volume is let go, the disk gets a new layout
// and then its own MBR and sectors through the physical drive, and the volume opened afterwards
// starts at the partition those sectors describe.
TEST_F(Volume, VolumeOpenedAfterTheFormatterStartsAtTheNewPartition) {
    // The volume is locked, unlocked and closed before the disk work, so no volume handle is open
    // while the layout changes.
    platform::Handle volume = Open(L"\\\\.\\E:");
    ASSERT_TRUE(Control(volume, platform::kFsctlLockVolume));
    ASSERT_TRUE(Control(volume, platform::kFsctlUnlockVolume));
    Close(volume);

    platform::Handle disk = Open(L"\\\\.\\PhysicalDrive1");
    ASSERT_NE(disk, platform::kInvalidHandle);
    // The physical drive's lock is held for the whole rewrite and released only after the MBR and
    // boot sector are written.
    ASSERT_TRUE(Control(disk, platform::kFsctlLockVolume));
    uint8_t geometry[24];
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskGetDriveGeometry, nullptr, 0, geometry, 24));
    // Sectors per cylinder are heads times sectors per track, so geometrySectors is the disk
    // rounded down to whole cylinders.
    const uint64_t cylinderSectors = uint64_t(Get32(geometry + 12)) * Get32(geometry + 16);
    const uint64_t geometrySectors = Get64(geometry) * cylinderSectors;
    const uint64_t hidden = 60;  // the formatter's own track, not the driver's 32 sectors
    // Its result is ignored; only the set that follows must succeed.
    Control(disk, platform::kIoctlDiskDeleteDriveLayout);
    std::vector<uint8_t> layout = Layout(hidden, geometrySectors - hidden);
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskSetDriveLayout, layout.data(), 136));

    // The formatter's MBR describes a partition a little shorter than the layout's.
    const uint64_t partitionSectors = geometrySectors - hidden - 100;
    std::vector<uint8_t> mbr(512, 0);
    mbr[446 + 4] = 0x06;
    Put32(mbr.data() + 446 + 8, uint32_t(hidden));
    Put32(mbr.data() + 446 + 12, uint32_t(partitionSectors));
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    ASSERT_TRUE(WriteAt(disk, 0, mbr));
    std::vector<uint8_t> bootSector(512, 0xB5);
    // The boot sector goes to disk sector 60, which the volume opened next must show as its sector
    // 0.
    ASSERT_TRUE(WriteAt(disk, hidden * 512, bootSector));
    ASSERT_TRUE(Control(disk, platform::kFsctlUnlockVolume));
    Close(disk);

    volume = Open(L"\\\\.\\E:");
    ASSERT_NE(volume, platform::kInvalidHandle);
    ASSERT_TRUE(Control(volume, platform::kFsctlLockVolume));
    EXPECT_EQ(ReadAt(volume, 0, 512), bootSector);
    uint64_t end = 0;
    ASSERT_TRUE(platform::DeviceIo().SetFilePointer(volume, 0, platform::kFileEnd, &end));
    // For a cylinder-rounded total G, the end is (G - 60 - 100) * 512 bytes.
    EXPECT_EQ(end, partitionSectors * 512);
    const std::vector<uint8_t> fat(512, 0xF8);
    ASSERT_TRUE(WriteAt(volume, 512, fat));
    // Volume byte 512 is volume sector 1, which is disk sector hidden + 1 = 61. It is read back
    // through the player itself.
    EXPECT_EQ(bvtest::ReadDataSectors(player, uint32_t(hidden + 1), 1), fat);  // from the player's own side
    Close(volume);
}

// A layout Windows refuses as an invalid parameter leaves the disk's MBR as it was.
TEST_F(Volume, LayoutThatDoesNotFitTheDiskIsRefused) {
    platform::Handle disk = Open(L"\\\\.\\PhysicalDrive1");
    const uint64_t sectors = DataSectors();
    // This layout covers sector 32 through the drive's last sector. Every refused case below is
    // compared against an MBR that already holds a table.
    std::vector<uint8_t> valid = Layout(32, sectors - 32);
    ASSERT_TRUE(Control(disk, platform::kIoctlDiskSetDriveLayout, valid.data(), 136));  // to the last sector
    const std::vector<uint8_t> before = ReadAt(disk, 0, 512);
    std::vector<uint8_t> unaligned = Layout(32, 8);
    // Moving the start one byte past sector 32 makes it no multiple of 512.
    Put64(unaligned.data() + 8, 32 * 512 + 1);
    // Layout(32, sectors - 31) ends at sector sectors + 1, one past the end. 0x100000000 is 2^32,
    // which no 32-bit MBR count can hold.
    const struct {
        const char* label;
        std::vector<uint8_t> layout;
    } cases[] = {
        {"one sector past the end", Layout(32, sectors - 31)},
        {"starting past the end", Layout(sectors, 1)},
        {"starting at the MBR", Layout(0, 100)},
        {"a start that is no whole sector", unaligned},
        {"more sectors than an MBR entry holds", Layout(32, 0x100000000ull)},
    };
    // Each case must fail with invalid parameter and leave sector 0 byte-for-byte as it was.
    for (const auto& c : cases) {
        EXPECT_FALSE(Control(disk, platform::kIoctlDiskSetDriveLayout, c.layout.data(), 136)) << c.label;
        EXPECT_EQ(LastError(), platform::kErrorInvalidParameter) << c.label;
        EXPECT_EQ(ReadAt(disk, 0, 512), before) << c.label;
    }
    Close(disk);
}

TEST_F(Volume, SectorIoUsesWholeSectorsAndStaysOnTheVolume) {
    platform::Handle volume = Open(L"\\\\.\\E:");
    std::vector<uint8_t> data(512, 1);
    uint32_t done = 0;
    // Offset 100 is not a whole sector, so a 512-byte read there is refused with invalid
    // parameter.
    ASSERT_TRUE(platform::DeviceIo().SetFilePointer(volume, 100, platform::kFileBegin, nullptr));
    EXPECT_FALSE(platform::DeviceIo().ReadFile(volume, data.data(), 512, &done));
    EXPECT_EQ(LastError(), platform::kErrorInvalidParameter);
    uint64_t end = 0;
    // With no layout written, the volume's end is the whole drive. A read at the end finds no
    // sector.
    ASSERT_TRUE(platform::DeviceIo().SetFilePointer(volume, 0, platform::kFileEnd, &end));
    EXPECT_EQ(end, DataSectors() * 512);
    EXPECT_FALSE(platform::DeviceIo().ReadFile(volume, data.data(), 512, &done));
    EXPECT_EQ(LastError(), platform::kErrorSectorNotFound);
    // A negative absolute position is refused and leaves no seek done.
    EXPECT_FALSE(platform::DeviceIo().SetFilePointer(volume, -1, platform::kFileBegin, nullptr));
    EXPECT_EQ(LastError(), platform::kErrorNegativeSeek);
    Close(volume);

    // A handle opened for reading only is denied any write.
    platform::Handle readOnly = Open(L"\\\\.\\E:", platform::kGenericRead);
    EXPECT_FALSE(platform::DeviceIo().WriteFile(readOnly, data.data(), 512, &done));
    EXPECT_EQ(LastError(), platform::kErrorAccessDenied);
    Close(readOnly);
}

TEST(VolumeLarge, OffsetsBeyondFourGibReachTheRightSectors) {
    sim::ScopedPc scope;
    sim::PlayerConfig config;
    // A 6 GiB drive lets the 5 GiB offset lie beyond what 32 bits of bytes can address.
    config.capacityBytes = 6ull << 30;
    sim::Player& player = scope.Pc().AddPlayer(config);
    ASSERT_TRUE(AllocateDataDrive(player));
    platform::Handle disk = Open(L"\\\\.\\PhysicalDrive1");
    std::vector<uint8_t> data(512);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
    const uint64_t offset = 5ull << 30;
    ASSERT_TRUE(WriteAt(disk, offset, data));
    // Read it back with a READ(10) of its own at LBA 5 GiB / 512, not through the file pointer.
    const uint32_t lba = uint32_t(offset / 512);
    uint8_t cdb[10] = {0x28, 0, uint8_t(lba >> 24), uint8_t(lba >> 16), uint8_t(lba >> 8),
                       uint8_t(lba), 0, 0, 1, 0};
    std::vector<uint8_t> back(512);
    sim::ScsiRequest request;
    request.cdb = cdb;
    request.cdbLength = 10;
    request.direction = sim::DataDirection::In;
    request.dataIn = back.data();
    request.transferLength = 512;
    // The read goes straight to the player's SCSI interface and bypasses the PC's file pointer.
    ASSERT_EQ(player.Execute(request).outcome, sim::ScsiOutcome::Good);
    EXPECT_EQ(back, data);
    platform::Kernel().CloseHandle(disk);
}

TEST(VolumeOtherDisks, PhysicalDrivesAreNumberedAndLettersSkipped) {
    sim::ScopedPc scope;
    sim::PlainDiskConfig reader;
    reader.vendor = "CARDRDR ";
    reader.removable = true;
    // The removable card reader is added before the players, so the first player gets F: and
    // PhysicalDrive2 instead of E: and PhysicalDrive1.
    scope.Pc().AddDisk(reader, platform::kDriveRemovable);
    sim::Player& first = scope.Pc().AddPlayer();
    sim::Player& second = scope.Pc().AddPlayer();
    EXPECT_EQ(scope.Pc().SlotOf(first).letter, 'F');
    EXPECT_EQ(scope.Pc().SlotOf(first).physicalDrive, 2);
    EXPECT_EQ(scope.Pc().SlotOf(second).letter, 'G');
    EXPECT_EQ(scope.Pc().SlotOf(second).physicalDrive, 3);
    // A drive number above the last disk reports file not found.
    EXPECT_EQ(Open(L"\\\\.\\PhysicalDrive4"), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
    // PhysicalDrive0 opens even though this test adds no disk at that number.
    platform::Handle system = Open(L"\\\\.\\PhysicalDrive0");
    ASSERT_NE(system, platform::kInvalidHandle);
    platform::Kernel().CloseHandle(system);
}

}  // namespace
