// VWIN32 DOS IOCTL requests with the 28-byte register block (EBX, EDX, ECX, EAX, EDI, ESI,
// flags), answered through the carry flag.
#include <gtest/gtest.h>

#include "platform/control_codes.h"
#include "platform/errors.h"
#include "raw.h"
#include "sim/pc/sim_pc.h"

namespace {

using namespace rawtest;

// `called` is true only when DeviceIoControl succeeded and handed back the whole 28-byte block.
// `carry` is bit 0 of the returned flags, and `ax` is the low 16 bits of EAX, which carries the
// error code when carry is set.
struct Answer {
    bool called;
    bool carry;
    uint32_t ax;
};

// EAX is always 440Dh, the DOS generic block-device IOCTL, while EDI and ESI stay zero. The same
// buffer serves as input and output, so the answer overwrites the request in place.
Answer Ioctl(platform::Handle vwin32, uint32_t ebx, uint32_t ecx, uint32_t edx,
             uint32_t flags = 0) {
    uint8_t block[28] = {};
    Put32(block, ebx);
    Put32(block + 4, edx);
    Put32(block + 8, ecx);
    Put32(block + 12, 0x440D);
    Put32(block + 24, flags);
    uint32_t returned = 0;
    bool ok = platform::DeviceIo().DeviceIoControl(vwin32, platform::kVwin32DiocDosIoctl, block,
                                                   28, block, 28, &returned);
    return Answer{ok && returned == 28, (Get32(block + 24) & 1) != 0, Get32(block + 12) & 0xFFFF};
}

// Each test runs on a Windows 98 preset with one player, E:. The vwin32 handle is opened in SetUp
// and closed in TearDown.
class Vwin32 : public ::testing::Test {
protected:
    void SetUp() override {
        vwin32 = platform::DeviceIo().CreateFile(L"\\\\.\\vwin32", 0, 0, 0,
                                                 platform::kFileFlagDeleteOnClose);
        ASSERT_NE(vwin32, platform::kInvalidHandle);
    }
    void TearDown() override { platform::Kernel().CloseHandle(vwin32); }

    sim::ScopedPc scope{sim::OsPreset::kWindows98};
    sim::Player& player = scope.Pc().AddPlayer();
    platform::Handle vwin32 = platform::kInvalidHandle;
};

TEST_F(Vwin32, LockAndUnlockAnswerThroughTheCarryFlag) {
    struct Case {
        uint32_t ebx, ecx, edx;
        bool carry;
        uint32_t ax;
    };
    // ECX holds the category in CH and the function in CL: 4Ah locks a logical volume, 6Ah unlocks
    // it, and 4Bh and 6Bh do the same physically. BL is the drive with 1 meaning A:, so 5 is E:.
    // Each lock needs its own unlock, so after two locks the third unlock answers B0h (not
    // locked).
    const Case steps[] = {
        {5, 0x484A, 0, false, 0},      // lock E: (FAT32-aware category)
        {5, 0x084A, 4, false, 0},      // again, with the format permission, category 08h
        {5, 0x486A, 0, false, 0},      // unlock
        {5, 0x086A, 0, false, 0},      // unlock
        {5, 0x486A, 0, true, 0xB0},    // not locked any more
        {26, 0x484A, 0, true, 0x0F},   // Z: does not exist
        {5, 0x584A, 0, true, 0x01},    // no such category
        {5, 0x484B, 0, true, 0x0F},    // a physical lock names a BIOS unit, not a letter
        {0x80, 0x484B, 0, false, 0},   // the system disk's unit
        {0x80, 0x486B, 0, false, 0},
    };
    for (const Case& c : steps) {
        Answer answer = Ioctl(vwin32, c.ebx, c.ecx, c.edx);
        ASSERT_TRUE(answer.called);
        // AX is compared only when carry reports a failure.
        EXPECT_EQ(answer.carry, c.carry) << std::hex << c.ecx;
        if (c.carry) {
            EXPECT_EQ(answer.ax, c.ax) << std::hex << c.ecx;
        }
    }
}

// Physical requests name the BIOS unit the drive map reports (80h the system disk, 00h the
// floppy), logical ones the letter; a unit that no drive carries, such as a letter's number
// taken for a unit, is an invalid drive. Each kind is unlocked only by its own kind.
TEST(Vwin32Units, PhysicalRequestsNameTheBiosUnit) {
    for (sim::OsPreset preset : {sim::OsPreset::kWindows98, sim::OsPreset::kWindowsMe}) {
        SCOPED_TRACE(static_cast<int>(preset));
        sim::ScopedPc scope(preset);
        sim::DiskSlot slot;
        // The drive map gives this player BIOS unit 81h, so a physical request for it must name
        // 81h.
        slot.driveMap.biosDrive = 0x81;
        scope.Pc().AddPlayer(sim::PlayerConfig(), slot);  // E:
        platform::Handle vwin32 =
            platform::DeviceIo().CreateFile(L"\\\\.\\vwin32", 0, 0, 0, platform::kFileFlagDeleteOnClose);
        ASSERT_NE(vwin32, platform::kInvalidHandle);
        const struct {
            const char* label;
            uint32_t ebx, ecx;
            bool carry;
            uint32_t ax;
        } steps[] = {
            {"the player's unit", 0x81, 0x484B, false, 0},
            {"E:'s number is no unit", 5, 0x484B, true, 0x0F},
            {"no unit", 0xFF, 0x084B, true, 0x0F},
            {"the floppy's unit", 0x00, 0x484B, false, 0},
            {"logical lock of E:", 5, 0x484A, false, 0},
            {"physical unlock", 0x81, 0x486B, false, 0},
            {"physical unlock again", 0x81, 0x486B, true, 0xB0},
            {"the logical lock is still held", 5, 0x486A, false, 0},
        };
        for (const auto& step : steps) {
            const Answer answer = Ioctl(vwin32, step.ebx, step.ecx, 0);
            ASSERT_TRUE(answer.called) << step.label;
            EXPECT_EQ(answer.carry, step.carry) << step.label;
            if (step.carry) {
                EXPECT_EQ(answer.ax, step.ax) << step.label;
            }
        }
        scope.Pc().SetVolumeBusy('E', true);
        // After the volume is marked busy, a physical lock of unit 81h answers 05h.
        EXPECT_EQ(Ioctl(vwin32, 0x81, 0x484B, 0).ax, 0x05u);  // open files keep the disk
        platform::Kernel().CloseHandle(vwin32);
    }
}

TEST_F(Vwin32, DriveMapInformationDescribesTheLetter) {
    // The first byte gives the structure's allocated length, 16.
    uint8_t info[16] = {16};
    // EDX carries the address Vwin32Address makes for the buffer. The answer puts the filled
    // length at byte 1, flags at 2 and the BIOS unit at 3 (FFh here). At 4 is a bitmask of drives
    // with bit n - 1 for drive n, so E: is bit 4.
    Answer answer = Ioctl(vwin32, 5, 0x486F, platform::DeviceIo().Vwin32Address(info));
    ASSERT_TRUE(answer.called);
    EXPECT_FALSE(answer.carry);
    EXPECT_EQ(info[1], 16);
    EXPECT_EQ(info[2], 0x0F);
    EXPECT_EQ(info[3], 0xFF);
    EXPECT_EQ(Get32(info + 4), 1u << 4);

    uint8_t system[16] = {16};
    // Drive 3, C:, reports unit 80h.
    EXPECT_FALSE(Ioctl(vwin32, 3, 0x086F, platform::DeviceIo().Vwin32Address(system)).carry);
    EXPECT_EQ(system[3], 0x80);
    uint8_t cdrom[16] = {16};
    // Drive 4 is answered with carry set.
    EXPECT_TRUE(Ioctl(vwin32, 4, 0x486F, platform::DeviceIo().Vwin32Address(cdrom)).carry);
}

TEST_F(Vwin32, DeviceParametersCarryTheGeometry) {
    ASSERT_TRUE(AllocateDataDrive(player));
    uint8_t block[64] = {};
    // Carry is passed in set, so a clear carry on return shows the call itself cleared it. 0860h
    // is get device parameters.
    Answer answer = Ioctl(vwin32, 5, 0x0860, platform::DeviceIo().Vwin32Address(block), 1);
    ASSERT_TRUE(answer.called);
    EXPECT_FALSE(answer.carry);
    const uint64_t sectors = player.Drives().at(0).sizeBytes / 512;
    // The cylinder count at offset 4 is the sector count over 2048 (64 heads times 32 sectors).
    // Bytes per sector follow at 7, sectors per track at 20 and heads at 22.
    EXPECT_EQ(Get16(block + 4), sectors / (64 * 32));
    EXPECT_EQ(Get16(block + 7), 512u);
    EXPECT_EQ(Get16(block + 20), 32u);
    EXPECT_EQ(Get16(block + 22), 64u);
    EXPECT_EQ(Get32(block + 24), 0u);  // no partition table: the volume starts at sector 0
}

TEST_F(Vwin32, DeviceParametersFollowThePartitionTable) {
    ASSERT_TRUE(AllocateDataDrive(player));
    uint8_t mbr[512] = {};
    uint8_t* entry = mbr + 446;
    entry[4] = 0x06;
    Put32(entry + 8, 63);
    Put32(entry + 12, 70000);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    // WRITE(10) of one block at LBA 0, so the MBR reaches the medium through the player's SCSI
    // side.
    uint8_t cdb[10] = {0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    sim::ScsiRequest write;
    write.cdb = cdb;
    write.cdbLength = 10;
    write.direction = sim::DataDirection::Out;
    write.dataOut = mbr;
    write.transferLength = 512;
    ASSERT_EQ(player.Execute(write).outcome, sim::ScsiOutcome::Good);
    uint8_t block[64] = {};
    ASSERT_FALSE(Ioctl(vwin32, 5, 0x0860, platform::DeviceIo().Vwin32Address(block), 1).carry);
    EXPECT_EQ(Get32(block + 24), 63u);     // hidden sectors
    // 70000 is above 65535, so the 16-bit total at offset 15 is 0 and the 32-bit total at 28
    // carries the count.
    EXPECT_EQ(Get16(block + 15), 0u);      // more than 65535 sectors: the 32-bit count holds them
    EXPECT_EQ(Get32(block + 28), 70000u);
}

TEST_F(Vwin32, CylindersAreCappedAt65535) {
    sim::PlayerConfig big;
    big.capacityBytes = 80ull << 30;
    sim::DiskSlot slot;
    // With one head and one sector per track, every sector is a cylinder. 80 GiB then gives
    // 167,772,160 cylinders, which the 16-bit field cannot hold, so it reports FFFFh.
    slot.heads = 1;
    slot.sectorsPerTrack = 1;
    sim::Player& large = scope.Pc().AddPlayer(big, slot);
    ASSERT_TRUE(AllocateDataDrive(large));
    uint8_t block[64] = {};
    // Drive 6 is F:, the player added here after the fixture's E:.
    Answer answer = Ioctl(vwin32, 6, 0x0860, platform::DeviceIo().Vwin32Address(block), 1);
    EXPECT_FALSE(answer.carry);
    EXPECT_EQ(Get16(block + 4), 0xFFFFu);
}

TEST(Vwin32Nt, ExistsOnlyOnTheWindows95Family) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    // On an NT-family preset the vwin32 device cannot be opened and reports file not found.
    EXPECT_EQ(platform::DeviceIo().CreateFile(L"\\\\.\\vwin32", 0, 0, 0,
                                              platform::kFileFlagDeleteOnClose),
              platform::kInvalidHandle);
    EXPECT_EQ(LastError(), platform::kErrorFileNotFound);
}

}  // namespace
