// The player answers a malformed command block as a SCSI target does: a block of another
// length than its operation code has is an invalid operation code (ILLEGAL REQUEST, ASC 20h);
// a reserved bit, an unsupported option or a control byte that is not zero is an invalid field
// in the CDB (ILLEGAL REQUEST, ASC 24h). Built from the wire formats, byte by byte.
#include "player_fixture.h"

namespace simtest {
namespace {

constexpr uint8_t kInvalidOpcode = 0x20;
constexpr uint8_t kInvalidField = 0x24;

class CdbStrictness : public PlayerTest {
protected:
    void SetUp() override { ASSERT_TRUE(AllocateStandard().Good()); }

    // Sends the block with the data phase its command has: `in` bytes to the host, or `out`
    // bytes to the player, or none.
    Answer Send(const Bytes& cdb, uint32_t in, uint32_t out) {
        if (in > 0) return In(cdb, in);
        if (out > 0) return Out(cdb, Bytes(out, 0x5A));
        return None(cdb);
    }
};

Bytes With(Bytes cdb, size_t index, uint8_t value) {
    cdb[index] = value;
    return cdb;
}

Bytes Resized(Bytes cdb, size_t length) {
    cdb.resize(length, 0);
    return cdb;
}

TEST_F(CdbStrictness, StandardCommands) {
    const Bytes inquiry = {0x12, 0, 0, 0, 0x60, 0};
    const Bytes unitReady = {0x00, 0, 0, 0, 0, 0};
    const Bytes capacity = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes read = {0x28, 0, 0, 0, 0, 8, 0, 0, 1, 0};
    const Bytes write = {0x2A, 0, 0, 0, 0, 8, 0, 0, 1, 0};
    const struct {
        const char* label;
        Bytes cdb;
        uint32_t in, out;
        uint8_t asc;
    } cases[] = {
        {"INQUIRY in a 10-byte block", Resized(inquiry, 10), 96, 0, kInvalidOpcode},
        {"INQUIRY in a 16-byte block", Resized(inquiry, 16), 96, 0, kInvalidOpcode},
        {"INQUIRY in a 5-byte block", Resized(inquiry, 5), 96, 0, kInvalidOpcode},
        {"INQUIRY control byte FFh", With(inquiry, 5, 0xFF), 96, 0, kInvalidField},
        {"INQUIRY link bit", With(inquiry, 5, 0x01), 96, 0, kInvalidField},
        {"INQUIRY reserved bits of byte 1", With(inquiry, 1, 0x20), 96, 0, kInvalidField},
        {"INQUIRY vital product data", With(With(inquiry, 1, 0x01), 2, 0x80), 96, 0, kInvalidField},
        {"TEST UNIT READY reserved byte", With(unitReady, 3, 0x01), 0, 0, kInvalidField},
        {"TEST UNIT READY in a 10-byte block", Resized(unitReady, 10), 0, 0, kInvalidOpcode},
        {"READ CAPACITY in a 6-byte block", Resized(capacity, 6), 8, 0, kInvalidOpcode},
        {"READ CAPACITY in a 16-byte block", Resized(capacity, 16), 8, 0, kInvalidOpcode},
        {"READ CAPACITY reserved byte 1", With(capacity, 1, 0x01), 8, 0, kInvalidField},
        {"READ CAPACITY address without PMI", With(capacity, 5, 0x10), 8, 0, kInvalidField},
        {"READ CAPACITY reserved byte 7", With(capacity, 7, 0x80), 8, 0, kInvalidField},
        {"READ CAPACITY PMI", With(capacity, 8, 0x01), 8, 0, kInvalidField},
        {"READ CAPACITY control byte FFh", With(capacity, 9, 0xFF), 8, 0, kInvalidField},
        {"READ(10) in a 12-byte block", Resized(read, 12), 512, 0, kInvalidOpcode},
        {"READ(10) reserved byte 6", With(read, 6, 0x01), 512, 0, kInvalidField},
        {"READ(10) reserved bit of byte 1", With(read, 1, 0x04), 512, 0, kInvalidField},
        {"READ(10) protection information", With(read, 1, 0x20), 512, 0, kInvalidField},
        {"READ(10) control byte FFh", With(read, 9, 0xFF), 512, 0, kInvalidField},
        {"WRITE(10) reserved byte 6", With(write, 6, 0x80), 0, 512, kInvalidField},
        {"WRITE(10) in a 16-byte block", Resized(write, 16), 0, 512, kInvalidOpcode},
        {"WRITE(10) control byte 04h (NACA)", With(write, 9, 0x04), 0, 512, kInvalidField},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsStandardSense(Send(c.cdb, c.in, c.out), 5, c.asc)) << c.label;
    }
    // A refused write wrote nothing; the hints DPO and FUA are taken.
    const Answer sector = In(With(read, 1, 0x18), 512);
    ASSERT_TRUE(sector.Good());
    EXPECT_EQ(sector.data, Bytes(512, 0xFF));
    EXPECT_TRUE(Out(With(write, 1, 0x08), Bytes(512, 0x5A)).Good());
    EXPECT_EQ(In(read, 512).data, Bytes(512, 0x5A));
}

// Every byte behind a vendor function's parameters, up to and including the control byte
// (byte 15), is reserved.
TEST_F(CdbStrictness, VendorCommands) {
    const struct {
        uint8_t op, fn;
        size_t firstReserved;
        uint32_t in, out;
    } functions[] = {
        {0xC0, 0x02, 3, 1, 0},     // media info: type
        {0xC0, 0x05, 3, 112, 0},   // logical table: maximum entries
        {0xC0, 0x12, 4, 4, 0},     // drive info: drive, type
        {0xC0, 0x13, 15, 2048, 0}, // sector read: drive, 64-bit first sector, 32-bit count
        {0xC0, 0x30, 2, 2, 0},     // chip revision
        {0xC1, 0x06, 3, 0, 11},    // allocate: entry count
        {0xC1, 0x07, 2, 0, 0},     // erase medium
        {0xC1, 0x20, 10, 0, 0},    // set drive info: drive, type, version
        {0xC1, 0x23, 15, 0, 2048}, // sector write: as the read
        {0xC1, 0x2F, 3, 0, 0},     // erase drive: drive
        {0xC1, 0x31, 2, 0, 0},     // chip reset
    };
    for (const auto& f : functions) {
        for (size_t i = f.firstReserved; i < 16; ++i) {
            const Bytes cdb = With(Cdb16({f.op, f.fn}), i, i == 15 ? 0xFF : 0x01);
            EXPECT_TRUE(IsStandardSense(Send(cdb, f.in, f.out), 5, kInvalidField))
                << std::hex << int(f.op) << " " << int(f.fn) << " byte " << std::dec << i;
        }
        for (size_t length : {10, 12, 20}) {
            EXPECT_TRUE(IsStandardSense(Send(Resized(Cdb16({f.op, f.fn}), length), f.in, f.out), 5, kInvalidOpcode))
                << std::hex << int(f.op) << " " << int(f.fn) << " in " << std::dec << length << " bytes";
        }
    }
    // The refused erase and reset did nothing: the table and the player are still there.
    EXPECT_TRUE(In(Cdb16({0xC0, 0x05, 10}), 112).Good());
    EXPECT_EQ(player.Presence(), sim::BusPresence::Disk);
    // Parameters in their own bytes are no reserved bytes: a version in bytes 4-9 is taken.
    EXPECT_TRUE(None(Cdb16({0xC1, 0x20, 2, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})).Good());
    EXPECT_TRUE(In(Cdb16({0xC0, 0x13, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 2048).Good());
}

}  // namespace
}  // namespace simtest
