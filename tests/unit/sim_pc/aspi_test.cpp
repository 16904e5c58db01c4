// WNASPI32.DLL of the simulated Windows 98: loading, support information and request blocks
// (SRB_ExecSCSICmd is 80 bytes with 4-byte pointers at 32 bits, 88 with 8-byte ones at 64).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/aspi.h"
#include "platform/errors.h"
#include "raw.h"
#include "sim/pc/sim_pc.h"

namespace {

using namespace rawtest;

// Byte offsets of the SRB_ExecSCSICmd fields that the tests fill in or read back.
struct SrbLayout {
    uint32_t size, bufPointer, pointerSize, senseLen, cdbLen, haStat, targStat, postProc, cdb,
        sense;
};
// The wide buffer pointer moves every later field by 4: sense length 20→24, post procedure 24→28.
// The 8-byte post-procedure pointer moves the CDB 48→56 and the sense area 64→72.
constexpr SrbLayout kSrb = kWide ? SrbLayout{88, 16, 8, 24, 25, 26, 27, 28, 56, 72}
                                 : SrbLayout{80, 16, 4, 20, 21, 22, 23, 24, 48, 64};

// Writes the pointer little-endian at the width the block layout uses.
void PutPointer(uint8_t* p, uintptr_t value) {
    if (kSrb.pointerSize == 8) {
        Put64(p, value);
    } else {
        Put32(p, uint32_t(value));
    }
}

class Aspi : public ::testing::Test {
protected:
    void SetUp() override {
        sim::DiskSlot slot;
        // The player's slot gets BIOS drive 0x81. The disk-info query expects it on host adapter
        // 1, and 0x80 for the system disk on adapter 0.
        slot.aspiBiosDrive = 0x81;
        player = &scope.Pc().AddPlayer(sim::PlayerConfig(), slot);
        module = platform::Modules().LoadLibrary(L"WNASPI32.DLL");
        ASSERT_NE(module, platform::kNullHandle);
        support = reinterpret_cast<platform::AspiSupportInfoFn>(
            platform::Modules().GetProcAddress(module, "GetASPI32SupportInfo"));
        send = reinterpret_cast<platform::AspiSendCommandFn>(
            platform::Modules().GetProcAddress(module, "SendASPI32Command"));
        ASSERT_NE(support, nullptr);
        ASSERT_NE(send, nullptr);
        event = platform::Kernel().CreateEvent(true, false);
    }
    void TearDown() override {
        platform::Kernel().CloseHandle(event);
        platform::Modules().FreeLibrary(module);
    }

    // Sends one SC_EXEC_SCSI_CMD with event notification; returns what the call answered.
    uint32_t Exec(std::vector<uint8_t>& srb, uint8_t hostAdapter, const std::vector<uint8_t>& cdb,
                  uint8_t flags, std::vector<uint8_t>& buffer) {
        // The block is zeroed to its full size. Byte 0 holds the command, byte 2 the adapter, byte
        // 3 the flags, and bytes 12–15 the buffer length.
        srb.assign(kSrb.size, 0);
        srb[0] = platform::aspi::kScExecScsiCmd;
        srb[2] = hostAdapter;
        // ASPI flags: 0x40 asks for event notification, 0x08 is data in, 0x10 is data out. So 0x48
        // reads with an event, 0x50 writes with one, and 0x08 reads without.
        srb[3] = flags;
        Put32(srb.data() + 12, uint32_t(buffer.size()));
        PutPointer(srb.data() + kSrb.bufPointer, reinterpret_cast<uintptr_t>(buffer.data()));
        // Asks for 14 bytes of sense data.
        srb[kSrb.senseLen] = 14;
        srb[kSrb.cdbLen] = uint8_t(cdb.size());
        // With event notification, the post-procedure field holds the event handle.
        PutPointer(srb.data() + kSrb.postProc, event);
        std::memcpy(srb.data() + kSrb.cdb, cdb.data(), cdb.size());
        // Resetting first keeps a signal left from the previous request from counting for this
        // one.
        platform::Kernel().ResetEvent(event);
        return send(srb.data());
    }
    // Polls the event with a zero time-out until it is signalled; the number of polls.
    int PollsUntilDone() {
        // Counting starts at 1 and stops at 10. A request that finishes on the second poll gives
        // 2, and 10 means it never finished.
        int polls = 1;
        while (platform::Kernel().WaitForSingleObject(event, 0, false) == platform::kWaitTimeout && polls < 10) ++polls;
        return polls;
    }

    sim::ScopedPc scope{sim::OsPreset::kWindows98};
    sim::Player* player = nullptr;
    platform::Handle module = platform::kNullHandle;
    platform::AspiSupportInfoFn support = nullptr;
    platform::AspiSendCommandFn send = nullptr;
    platform::Handle event = platform::kNullHandle;
};

TEST_F(Aspi, QueriesCountAdaptersAndBiosDrives) {
    // The status is the second byte and the adapter count the low byte, as the not-ready check
    // below reads it.
    EXPECT_EQ(support(), 0x0102u);  // SS_COMP, two host adapters (system disk, player)
    uint8_t inquiry[60] = {platform::aspi::kScHaInquiry};
    EXPECT_EQ(send(inquiry), platform::aspi::kSsComp);
    // Byte 8 of the host-adapter inquiry holds the adapter count.
    EXPECT_EQ(inquiry[8], 2);
    uint8_t diskInfo[24] = {platform::aspi::kScGetDiskInfo, 0, 1};
    EXPECT_EQ(send(diskInfo), platform::aspi::kSsComp);
    EXPECT_EQ(diskInfo[11], 0x81);
    diskInfo[2] = 0;
    EXPECT_EQ(send(diskInfo), platform::aspi::kSsComp);
    EXPECT_EQ(diskInfo[11], 0x80);
    // Only adapters 0 and 1 exist, so 2 is refused.
    diskInfo[2] = 2;
    EXPECT_EQ(send(diskInfo), platform::aspi::kSsInvalidHa);
}

// The request stays pending, its buffer untouched, until the caller waits for the event: the
// first poll finds it still running, the second finds it done.
TEST_F(Aspi, ExecCompletesLaterThroughTheEvent) {
    std::vector<uint8_t> srb, data(96);
    // INQUIRY with an allocation length of 96 bytes.
    EXPECT_EQ(Exec(srb, 1, {0x12, 0, 0, 0, 96, 0}, 0x48, data), platform::aspi::kSsPending);
    EXPECT_EQ(srb[1], platform::aspi::kSsPending);
    EXPECT_EQ(platform::Kernel().WaitForSingleObject(event, 0, false), platform::kWaitTimeout);
    EXPECT_EQ(data, std::vector<uint8_t>(96, 0));
    EXPECT_EQ(platform::Kernel().WaitForSingleObject(event, 0, false), platform::kWaitObject0);
    EXPECT_EQ(srb[1], platform::aspi::kSsComp);
    EXPECT_EQ(srb[kSrb.haStat], 0);
    EXPECT_EQ(srb[kSrb.targStat], 0);
    // Bytes 8–15 of the inquiry data hold the vendor name.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data() + 8), 8), "ORV     ");

    // A wait with a time-out lets the request run at once.
    Exec(srb, 0, {0x12, 0, 0, 0, 96, 0}, 0x48, data);
    EXPECT_EQ(platform::Kernel().WaitForSingleObject(event, 5000, false), platform::kWaitObject0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data() + 8), 8), "ATA     ");

    // Without event notification the block is complete when the call returns.
    Exec(srb, 1, {0x12, 0, 0, 0, 96, 0}, 0x08, data);
    EXPECT_EQ(srb[1], platform::aspi::kSsComp);
}

// A request whose event is closed before it was awaited is never run.
TEST_F(Aspi, RequestOfAClosedEventIsDropped) {
    ASSERT_TRUE(AllocateDataDrive(*player));
    std::vector<uint8_t> dropped, out(512, 0x5A);
    // WRITE(10) of one block at LBA 7; the read further down is READ(10) of the same block.
    EXPECT_EQ(Exec(dropped, 1, {0x2A, 0, 0, 0, 0, 7, 0, 0, 1, 0}, 0x50, out), platform::aspi::kSsPending);
    platform::Kernel().CloseHandle(event);
    event = platform::Kernel().CreateEvent(true, false);
    std::vector<uint8_t> srb, in(512);
    Exec(srb, 1, {0x28, 0, 0, 0, 0, 7, 0, 0, 1, 0}, 0x48, in);
    EXPECT_EQ(PollsUntilDone(), 2);
    EXPECT_EQ(srb[1], platform::aspi::kSsComp);
    EXPECT_EQ(in, std::vector<uint8_t>(512, 0xFF));      // erased flash: the write never happened
    EXPECT_EQ(dropped[1], platform::aspi::kSsPending);  // and its block was left as it was
}

TEST_F(Aspi, CheckConditionLeavesSenseInTheBlock) {
    std::vector<uint8_t> srb, none;
    // 0xFF is no valid opcode. The sense expected below is current fixed-format (70h), key 5
    // (illegal request), code 20h (invalid command opcode).
    EXPECT_EQ(Exec(srb, 1, {0xFF, 0, 0, 0, 0, 0}, 0x48, none), platform::aspi::kSsPending);
    EXPECT_EQ(PollsUntilDone(), 2);
    EXPECT_EQ(srb[1], platform::aspi::kSsErr);
    EXPECT_EQ(srb[kSrb.targStat], platform::aspi::kStatusCheckCondition);
    EXPECT_EQ(srb[kSrb.sense], 0x70);
    EXPECT_EQ(srb[kSrb.sense + 2], 5);
    EXPECT_EQ(srb[kSrb.sense + 12], 0x20);
    EXPECT_EQ(srb[kSrb.sense + 14], 0);  // 14 bytes asked for, 14 delivered
}

TEST_F(Aspi, DataOutAndInFollowTheDirectionFlags) {
    ASSERT_TRUE(AllocateDataDrive(*player));
    std::vector<uint8_t> srb, out(512, 0x5A), in(512);
    Exec(srb, 1, {0x2A, 0, 0, 0, 0, 7, 0, 0, 1, 0}, 0x50, out);
    PollsUntilDone();
    ASSERT_EQ(srb[1], platform::aspi::kSsComp);
    Exec(srb, 1, {0x28, 0, 0, 0, 0, 7, 0, 0, 1, 0}, 0x48, in);
    PollsUntilDone();
    ASSERT_EQ(srb[1], platform::aspi::kSsComp);
    EXPECT_EQ(in, out);
}

TEST_F(Aspi, MayAnswerCompletedAtOnce) {
    scope.Pc().SetAspiCompletesAtOnce(true);
    std::vector<uint8_t> srb, data(96);
    // With this setting, the call itself returns SS_COMP instead of SS_PENDING.
    EXPECT_EQ(Exec(srb, 1, {0x12, 0, 0, 0, 96, 0}, 0x48, data), platform::aspi::kSsComp);
}

TEST(AspiModule, MayBeAbsentIncompleteOrNotReady) {
    {
        sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
        // The Windows XP preset has no WNASPI32.DLL to load.
        EXPECT_EQ(platform::Modules().LoadLibrary(L"WNASPI32.DLL"), platform::kNullHandle);
        EXPECT_EQ(LastError(), platform::kErrorModNotFound);
    }
    {
        sim::ScopedPc scope(sim::OsPreset::kWindows98);
        scope.Pc().SetAspi(sim::AspiState::kNoSendCommandEntry);
        // The module name is matched without regard to case.
        platform::Handle module = platform::Modules().LoadLibrary(L"wnaspi32.dll");
        ASSERT_NE(module, platform::kNullHandle);
        EXPECT_NE(platform::Modules().GetProcAddress(module, "GetASPI32SupportInfo"), nullptr);
        EXPECT_EQ(platform::Modules().GetProcAddress(module, "SendASPI32Command"), nullptr);
        EXPECT_EQ(LastError(), platform::kErrorProcNotFound);
        platform::Modules().FreeLibrary(module);
    }
    {
        sim::ScopedPc scope(sim::OsPreset::kWindows98);
        scope.Pc().SetAspi(sim::AspiState::kNotReady);
        platform::Handle module = platform::Modules().LoadLibrary(L"WNASPI32.DLL");
        auto support = reinterpret_cast<platform::AspiSupportInfoFn>(
            platform::Modules().GetProcAddress(module, "GetASPI32SupportInfo"));
        ASSERT_NE(support, nullptr);
        // When not ready, the status byte is something other than SS_COMP.
        EXPECT_NE((support() >> 8) & 0xFF, platform::aspi::kSsComp);
        platform::Modules().FreeLibrary(module);
    }
}

}  // namespace
