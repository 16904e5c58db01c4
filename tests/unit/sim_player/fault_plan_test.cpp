// The fault plan: its syntax and each fault as the bus sees it.
#include <string>
#include <vector>

#include "player_fixture.h"
#include "sim/player/fault_plan.h"

namespace simtest {
namespace {

// Fixture whose tests all start from a standard allocation, so drive-numbered sector commands have
// drives to address. Plan fails the test at once, printing the parser's message, if the player
// refuses a plan.
class Faults : public PlayerTest {
protected:
    void SetUp() override { ASSERT_TRUE(AllocateStandard().Good()); }
    // Installs the plan through the player, so these tests see each fault as the bus sees it
    // rather than through FaultPlan alone.
    void Plan(const std::string& planText) {
        std::string error;
        ASSERT_TRUE(player.SetFaultPlan(planText, &error)) << error;
    }
};

// Twelve rules separated by semicolons. Index 7 is the unplug counted in bytes and index 11 the
// unplug counted in commands, so only index 11 has afterCommand set.
TEST(FaultPlanSyntax, CanonicalTextParsesBackToItself) {
    const std::string planText =
        "fail op=0xC1 fn=0x23 drive=2 nth=3 code=0x501; fail times=0 transport;"
        "flip op=0x28 byte=17 bit=3; delay ms=250 times=0; recovery nth=2 short=100;"
        "recovery late=1500; recovery never; unplug after=65536; table-unreadable; media-flag-clear;"
        "identity vendor=\"AB CD\" product=X revision=2.00 chip=0x10; unplug op=0xC0 fn=0x13 nth=2";
    sim::FaultPlan plan;
    std::string error;
    ASSERT_TRUE(sim::FaultPlan::Parse(planText, &plan, &error)) << error;
    ASSERT_EQ(plan.rules.size(), 12u);
    EXPECT_EQ(plan.rules[0].match.drive, 2);
    EXPECT_EQ(plan.rules[0].code, 0x0501);
    // The quoted five-character vendor comes back padded with spaces to eight characters.
    EXPECT_EQ(plan.rules[10].vendor, "AB CD   ");
    EXPECT_FALSE(plan.rules[7].afterCommand);
    EXPECT_TRUE(plan.rules[11].afterCommand);
    EXPECT_EQ(plan.rules[11].match.nth, 2u);
    sim::FaultPlan again;
    // Printing, parsing and printing again must give the same text, so ToText output parses back
    // to an equal plan.
    ASSERT_TRUE(sim::FaultPlan::Parse(plan.ToText(), &again, &error)) << error;
    EXPECT_EQ(again.ToText(), plan.ToText());
}

TEST(FaultPlanSyntax, BadSpecsAreRefusedAndChangeNothing) {
    const char* const bad[] = {
        "explode",                 // unknown kind
        "fail op=0xC1",            // no outcome
        "fail code=0x10000",       // too large
        "fail nth=0 code=1",       // counts from 1
        "flip bit=8",
        "delay ms=-1",
        "recovery short",          // needs a number
        "unplug",
        "identity vendor=TOOLONGVENDOR",
        "table-unreadable now",    // takes no words
        "fail op=0xC1 code=1 code",
        "fail code= 5",            // digits only
        "fail code=\v5",
        "unplug after=18446744073709551616",  // beyond 64 bits
        "unplug op=0x28 after=100",            // bytes or a command, not both
        "unplug ms=5",
    };
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    // A working plan is installed first, so each refusal below can be shown to leave it in place.
    ASSERT_TRUE(player.SetFaultPlan("delay ms=5", &error));
    // A NUL byte ends the number no earlier than the text does.
    const std::string withNul = std::string("fail code=0") + '\0' + "5";
    // The NUL case is added separately because a char pointer literal would end at the NUL.
    std::vector<std::string> plans(std::begin(bad), std::end(bad));
    plans.push_back(withNul);
    for (const std::string& planText : plans) {
        error.clear();
        EXPECT_FALSE(player.SetFaultPlan(planText, &error)) << planText;
        EXPECT_FALSE(error.empty()) << planText;
        // The stored plan prints in its canonical form, with the defaults nth=1 and times=1
        // written out.
        EXPECT_EQ(player.FaultPlanText(), "delay nth=1 times=1 ms=5") << planText;
    }
}

TEST_F(Faults, FailTheNthMatchingCommand) {
    // nth=2 with times=2 fails the second and third matching writes to drive 2. Writes to drive 3
    // do not advance the count.
    Plan("fail op=0xC1 fn=0x23 drive=2 nth=2 times=2 code=0x0501");
    const Bytes sector(2048, 1);
    EXPECT_TRUE(Out(SectorCdb(true, 3, 0, 1), sector).Good());  // another drive: not counted
    EXPECT_TRUE(Out(SectorCdb(true, 2, 0, 1), sector).Good());  // first match
    EXPECT_TRUE(IsVendorError(Out(SectorCdb(true, 2, 1, 1), sector), 0x0501));
    EXPECT_TRUE(IsVendorError(Out(SectorCdb(true, 2, 2, 1), sector), 0x0501));
    // The fourth matching write lies beyond nth=2 plus times=2, so it is stored normally.
    EXPECT_TRUE(Out(SectorCdb(true, 2, 3, 1), sector).Good());
    // The failed writes stored nothing.
    EXPECT_EQ(In(SectorCdb(false, 2, 1, 1), 2048).data, Bytes(2048, 0xFF));
}

TEST_F(Faults, TransportFailureForOneCommand) {
    Plan("fail op=0x12 transport");
    // The transport failure answers DeviceGone while the player stays present. With times
    // defaulting to one, the same command then succeeds.
    EXPECT_EQ(In({0x12, 0, 0, 0, 0x60, 0}, 96).result.outcome, sim::ScsiOutcome::DeviceGone);
    EXPECT_EQ(player.Presence(), sim::BusPresence::Disk);
    EXPECT_TRUE(In({0x12, 0, 0, 0, 0x60, 0}, 96).Good());
}

TEST_F(Faults, FlipABitInAReadBackOnly) {
    ASSERT_TRUE(Out(SectorCdb(true, 2, 0, 1), Bytes(2048, 0x00)).Good());
    // The plan is installed after the write, so the write itself is not corrupted. Byte 100, bit
    // 7, turns a zero byte into 0x80.
    Plan("flip op=0xC0 fn=0x13 byte=100 bit=7");
    const Answer flipped = In(SectorCdb(false, 2, 0, 1), 2048);
    ASSERT_TRUE(flipped.Good());
    Bytes expected(2048, 0);
    expected[100] = 0x80;
    EXPECT_EQ(flipped.data, expected);
    EXPECT_EQ(In(SectorCdb(false, 2, 0, 1), 2048).data, Bytes(2048, 0));  // stored data intact
}

TEST_F(Faults, TableUnreadableUntilTheNextAllocation) {
    Plan("table-unreadable");
    // The table read fails with the same code an unallocated table gives. The standard 0x00
    // command reports sense key 2 with code 0x3A.
    EXPECT_TRUE(IsVendorError(In(Cdb16({0xC0, 0x05, 10}), 112), 0x0201));
    EXPECT_TRUE(IsVendorError(In(Cdb16({0xC0, 0x12, 0, 0}), 4), 0x0201));
    EXPECT_TRUE(IsStandardSense(None({0x00, 0, 0, 0, 0, 0}), 2, 0x3A));
    // Erasing the medium still works. The new allocation ends the fault, so the table reads again.
    ASSERT_TRUE(None(Cdb16({0xC1, 0x07})).Good());
    ASSERT_TRUE(AllocateStandard().Good());
    EXPECT_TRUE(In(Cdb16({0xC0, 0x05, 10}), 112).Good());
}

TEST_F(Faults, MediaFlagClear) {
    Plan("media-flag-clear");
    // Media info type 9 reads 0 here, where a healthy player gives 1. Table reads then fail with
    // 0x0601 rather than the unallocated code.
    EXPECT_EQ(In(Cdb16({0xC0, 0x02, 9}), 1).data[0], 0);
    EXPECT_TRUE(In({0x12, 0, 0, 0, 0x60, 0}, 96).Good());  // still answers its identity
    EXPECT_TRUE(IsVendorError(In(Cdb16({0xC0, 0x05, 10}), 112), 0x0601));
    EXPECT_TRUE(IsStandardSense(In({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8), 2, 0x3A));
}

TEST_F(Faults, ChangedIdentity) {
    Plan("identity vendor=OTHER product=\"Some Disk\" revision=9.1 chip=0x0101");
    const Answer a = In({0x12, 0, 0, 0, 0x60, 0}, 96);
    // Bytes 8 to 35 of the 0x12 answer hold an 8-byte vendor, a 16-byte product and a 4-byte
    // revision, each padded with spaces: "OTHER" plus three, "Some Disk" plus seven, "9.1" plus
    // one.
    EXPECT_EQ(std::string(a.data.begin() + 8, a.data.begin() + 36), "OTHER   Some Disk       9.1 ");
    EXPECT_EQ(GetBe(In(Cdb16({0xC0, 0x30}), 2).data.data(), 2), 0x0101u);
    // An empty plan drops the identity rule, and the player shows its own identity again.
    Plan("");
    EXPECT_EQ(player.Identity().vendor, "ORV     ");
}

TEST_F(Faults, UnplugAfterBytesWritten) {
    Plan("unplug after=5000");
    Bytes chunk(4 * 2048, 0x33);
    ASSERT_TRUE(Out(SectorCdb(true, 2, 0, 1), Bytes(2048, 0x44)).Good());  // 2048 written
    // 2048 + 8192 passes 5000: the one whole sector below the limit is stored, then it leaves.
    EXPECT_EQ(Out(SectorCdb(true, 2, 1, 4), chunk).result.outcome, sim::ScsiOutcome::DeviceGone);
    EXPECT_EQ(player.Presence(), sim::BusPresence::Absent);
    // Ten minutes of clock time do not bring the player back; only Plug ends an unplug.
    clock.AdvanceMs(600000);
    EXPECT_EQ(player.Presence(), sim::BusPresence::Absent);
    player.Plug();
    // Sector 0 comes from the first write and sector 1 is the one stored before the limit. Sectors
    // 2 and 3 still hold the unwritten value 0xFF.
    const Answer back = In(SectorCdb(false, 2, 0, 4), 4 * 2048);
    EXPECT_EQ(Bytes(back.data.begin(), back.data.begin() + 2048), Bytes(2048, 0x44));
    EXPECT_EQ(Bytes(back.data.begin() + 2048, back.data.begin() + 4096), Bytes(2048, 0x33));
    EXPECT_EQ(Bytes(back.data.begin() + 4096, back.data.end()), Bytes(4096, 0xFF));
    // Spent: the player stays on the bus now.
    EXPECT_TRUE(Out(SectorCdb(true, 2, 8, 4), chunk).Good());
}

TEST_F(Faults, UnplugAfterACommand) {
    // Matches are counted as for fail: the drive-3 write is skipped, and the second drive-2 write
    // triggers the rule.
    Plan("unplug op=0xC1 fn=0x23 drive=2 nth=2");
    const Bytes sector(2048, 0x44);
    EXPECT_TRUE(Out(SectorCdb(true, 3, 0, 1), sector).Good());  // another drive: not counted
    EXPECT_TRUE(Out(SectorCdb(true, 2, 0, 1), sector).Good());
    EXPECT_EQ(player.Presence(), sim::BusPresence::Disk);
    // The second write takes effect and is answered; then the player is gone.
    EXPECT_TRUE(Out(SectorCdb(true, 2, 1, 1), sector).Good());
    EXPECT_EQ(player.Presence(), sim::BusPresence::Absent);
    // While the player is absent, any command answers DeviceGone.
    EXPECT_EQ(In(Cdb16({0xC0, 0x30}), 2).result.outcome, sim::ScsiOutcome::DeviceGone);
    player.Plug();
    // Sectors 0 and 1 hold the two written sectors; sector 2 reads 0xFF.
    const Answer back = In(SectorCdb(false, 2, 0, 3), 3 * 2048);
    EXPECT_EQ(Bytes(back.data.begin(), back.data.begin() + 4096), Bytes(4096, 0x44));
    EXPECT_EQ(Bytes(back.data.begin() + 4096, back.data.end()), Bytes(2048, 0xFF));
    // Spent: the third write stays on the bus.
    EXPECT_TRUE(Out(SectorCdb(true, 2, 2, 1), sector).Good());
    EXPECT_EQ(player.Presence(), sim::BusPresence::Disk);
}

TEST_F(Faults, UnplugAfterAStandardCommand) {
    // A rule needs no fn for a standard opcode. The player leaves after the second 0x25 command
    // has been answered Good.
    Plan("unplug op=0x25 nth=2");
    EXPECT_TRUE(In({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).Good());
    EXPECT_TRUE(In({0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8).Good());
    EXPECT_EQ(player.Presence(), sim::BusPresence::Absent);
}

TEST_F(Faults, DelayCommands) {
    // Both rules match the first C1 07 command, and their delays add: 4000 + 5 = 4005. The first
    // rule has times 1 and is then spent. The second, with times=0, still adds 5 to the next
    // command.
    Plan("delay op=0xC1 fn=0x07 ms=4000; delay op=0xC1 ms=5 times=0");
    EXPECT_EQ(None(Cdb16({0xC1, 0x07})).result.durationMs, 4005u);
    EXPECT_EQ(None(Cdb16({0xC1, 0x07})).result.durationMs, 5u);
    // A C0 command matches neither rule and takes no time.
    EXPECT_EQ(In(Cdb16({0xC0, 0x30}), 2).result.durationMs, 0u);
}

}  // namespace
}  // namespace simtest
