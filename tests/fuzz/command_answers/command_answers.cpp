// Every command class against any answer. Input: one byte choosing the command, its
// parameters, one byte choosing how the answer arrives, then the answer itself:
//   - through SendCommand and a transport that fills the command's answer buffer, as every
//     transport does (a short answer leaves zeros, a long one is cut), and may fail instead;
//   - straight into StoreResponse at whatever length the input has.
// The value readers must then deliver exactly the answer's bytes or a range status, never read
// past the answer, and the data-out commands must put their bytes where the player reads them.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "commands/drive_info_commands.h"
#include "commands/drive_sector_commands.h"
#include "commands/media_commands.h"
#include "commands/standard_commands.h"
#include "commands/table_commands.h"
#include "device/scsi_device.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The transport: the answer of the input, or a failed command.
class AnswerDevice : public CBvScsiDevice {
public:
    // The answer is copied into every response buffer Execute is given; with `fails` set, Execute
    // records the command and then reports ERR_SCSI_COMMAND without copying anything.
    AnswerDevice(Bytes answer, bool fails)
        : CBvScsiDevice(nullptr, "CBvAnswerDevice"), m_answer(std::move(answer)), m_fails(fails) {}

    // These overrides succeed without touching the answer, so Execute is the one override here
    // whose result depends on the input.
    int32_t Open() override { return ERR_OK; }
    int32_t Lock(bool) override { return ERR_OK; }
    int32_t LockForFormat(bool) override { return ERR_OK; }
    int32_t Release(bool) override { return ERR_OK; }
    int32_t Unlock(bool) override { return ERR_OK; }
    int32_t Close() override { return ERR_OK; }
    int32_t Dismount() override { return ERR_OK; }
    int32_t GetGeometry(BvDiskGeometry&) override { return ERR_OK; }
    int32_t FindPlayer() override { return ERR_OK; }

    // Each call is counted and its full command bytes kept (the CDB followed by any data-out
    // bytes, as the data-out harnesses check), even when the transport then fails. At most the
    // response's size is copied, at offset 0. With an 8-byte response, a 10-byte answer gives 8
    // bytes, and a 3-byte answer gives 3, leaving the other 5 as the command set them up.
    int32_t Execute(const CBvByteArray& commandBytes, uint8_t cdbLength, bool, CBvByteArray& response) override {
        ++m_executed;
        m_sent.assign(commandBytes.Bytes(), commandBytes.Bytes() + commandBytes.GetSize());
        // The stated CDB length must fit inside the bytes handed over; the CDB-layout checks below
        // read from Sent() by offset.
        BV_FUZZ_CHECK(cdbLength <= m_sent.size());
        if (m_fails) return ERR_SCSI_COMMAND;
        const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(m_answer.size()), response.GetSize());
        // Skipped when the answer is empty or the response has no room, so SetBytes never gets a
        // zero count.
        if (count) BV_FUZZ_CHECK(response.SetBytes(m_answer.data(), count, 0) == ERR_OK);
        return ERR_OK;
    }

    // Lets a harness tell a command refused before sending (0) from one that went out (1).
    int Executed() const { return m_executed; }
    const Bytes& Sent() const { return m_sent; }

private:
    Bytes m_answer;
    bool m_fails;
    // Stays 0 when the command is rejected before reaching Execute.
    int m_executed = 0;
    // Empty until Execute runs, so Sent() being empty also means nothing was transmitted.
    Bytes m_sent;
};

// An array of exactly these bytes.
void Fill(CBvByteArray& array, const Bytes& bytes) {
    // The array must already have exactly the byte count; an empty run skips SetBytes.
    BV_FUZZ_CHECK(array.GetSize() == bytes.size());
    if (!bytes.empty()) BV_FUZZ_CHECK(array.SetBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0) == ERR_OK);
}

// Big-endian: bytes {0x12, 0x34} at `at` give 0x1234. The caller must know that at + 1 is inside
// `b`; Be32 and Be64 chain it for 4 and 8 bytes.
uint16_t Be16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
uint32_t Be32(const Bytes& b, size_t at) { return uint32_t{Be16(b, at)} << 16 | Be16(b, at + 2); }
uint64_t Be64(const Bytes& b, size_t at) { return uint64_t{Be32(b, at)} << 32 | Be32(b, at + 4); }

class Run {
public:
    // Keeps a reference to the reader, which must outlive the Run.
    explicit Run(bvfuzz::InputReader& input) : m_input(input) {}

    // Delivers the answer; false when the command got none (refused, or the transport failed).
    // Received() is then the answer as the command must hold it.
    bool Deliver(CBvScsiCommand& command) {
        // Bit 0 set: straight into StoreResponse, and bit 1 is then ignored. Bit 0 clear: through
        // SendCommand, with bit 1 making the transport fail. Mode 3 goes the direct way; mode 2 is
        // a failing send.
        const uint8_t mode = m_input.U8();
        // Consumes the whole remaining input, so Deliver must be the last read a harness makes
        // before checking.
        const Bytes answer = m_input.Rest();
        if (mode & 1) {
            // The direct path stores the answer at its own length, short or long, so m_received is
            // the answer unchanged.
            CBvByteArray received(static_cast<uint32_t>(answer.size()));
            Fill(received, answer);
            const int32_t status = command.StoreResponse(received);
            m_received = answer;
            return Settle(command, status);
        }
        AnswerDevice device(answer, (mode & 2) != 0);
        // Both are read before sending: the construction status must come back unchanged, and
        // `wanted` is the buffer size the transport fills.
        const int32_t constructed = command.GetStatus();
        const uint32_t wanted = command.GetResponseLength();
        const int32_t status = device.SendCommand(command);
        // Copied in every case; stays empty when the command was never executed.
        m_sent = device.Sent();
        if (constructed != ERR_OK) {
            // A command that could not be built is never sent.
            BV_FUZZ_CHECK(status == constructed && device.Executed() == 0);
            return false;
        }
        BV_FUZZ_CHECK(device.Executed() == 1);
        if (mode & 2) {
            BV_FUZZ_CHECK(status == ERR_SCSI_COMMAND);
            return false;
        }
        // The transport's fill, modelled: the answer cut to `wanted`, or padded with zeros. For
        // wanted 36, a 40-byte answer keeps 36 bytes, and a 5-byte answer becomes those 5 plus 31
        // zeros.
        m_received = answer;
        m_received.resize(wanted, 0);
        return Settle(command, status);
    }

    const Bytes& Received() const { return m_received; }
    const Bytes& Sent() const { return m_sent; }
    // The status the answer's parse left (only the table's parse can fail).
    int32_t Status() const { return m_status; }

private:
    // A failed store that kept no response counts as no answer. Otherwise the response must match
    // m_received in size, bytes and reported length, and the status is saved even when it is an
    // error, so a harness can still inspect a partly parsed table.
    bool Settle(const CBvScsiCommand& command, int32_t status) {
        const CBvByteArray* response = command.GetResponse();
        if (status != ERR_OK && !response) return false;
        // Whatever the parse said, the command keeps the bytes as they came.
        BV_FUZZ_CHECK(response != nullptr && response->GetSize() == m_received.size());
        // Skipped for an empty answer, so an empty response's bytes are never read.
        BV_FUZZ_CHECK(m_received.empty() || std::equal(m_received.begin(), m_received.end(), response->Bytes()));
        BV_FUZZ_CHECK(command.GetResponseLength() == m_received.size());
        m_status = status;
        return true;
    }

    bvfuzz::InputReader& m_input;
    Bytes m_received;
    Bytes m_sent;
    int32_t m_status = ERR_OK;
};

// The sector commands' parameters, kept small enough for one answer buffer per input.
uint32_t SectorSize(bvfuzz::InputReader& input) { return input.U16() % 4097; }
// Counts 0..64 and sizes 0..4096, so the largest buffer is 64 × 4096 = 262144 bytes.
uint32_t SectorCount(bvfuzz::InputReader& input) { return input.U8() % 65; }

void Inquiry(bvfuzz::InputReader& input) {
    CBvScsiInquiry command;
    Run run(input);
    // Zeroed so the array is defined even when the reader refuses.
    uint8_t data[kBvInquiryLength] = {};
    if (!run.Deliver(command)) return;
    const Bytes& got = run.Received();
    const int32_t status = command.GetInquiryData(data);
    // The reader succeeds exactly when the held answer reaches the inquiry length; anything
    // shorter must be refused, never read past.
    BV_FUZZ_CHECK((status == ERR_OK) == (got.size() >= kBvInquiryLength));
    if (status == ERR_OK) BV_FUZZ_CHECK(std::equal(data, data + kBvInquiryLength, got.begin()));
}

void ReadCapacity(bvfuzz::InputReader& input) {
    CBvReadCapacity command;
    Run run(input);
    if (!run.Deliver(command)) return;
    uint32_t values[2] = {};
    const int32_t status = command.GetCapacity(values);
    const Bytes& got = run.Received();
    // Eight bytes are needed: two big-endian 32-bit values at offsets 0 and 4.
    BV_FUZZ_CHECK((status == ERR_OK) == (got.size() >= 8));
    if (status == ERR_OK) BV_FUZZ_CHECK(values[0] == Be32(got, 0) && values[1] == Be32(got, 4));
}

// Both sector reads copy the answer into the caller's array for every index below both sizes.
void CheckCopied(const Bytes& got, const CBvByteArray& target, uint8_t fill) {
    const size_t copied = std::min<size_t>(got.size(), target.GetSize());
    BV_FUZZ_CHECK(std::equal(got.begin(), got.begin() + copied, target.Bytes()));
    BV_FUZZ_CHECK(std::all_of(target.Bytes() + copied, target.Bytes() + target.GetSize(),
                              [fill](uint8_t b) { return b == fill; }));
}

void Read10(bvfuzz::InputReader& input) {
    const uint32_t first = input.U32();
    const uint32_t count = SectorCount(input);
    const uint32_t sectorSize = SectorSize(input);
    CBvByteArray target(input.U16());
    // Pre-filled so CheckCopied can see which target bytes GetData left alone.
    std::fill(target.Bytes(), target.Bytes() + target.GetSize(), 0x5A);
    CBvRead command(first, count, sectorSize);
    Run run(input);
    if (!run.Deliver(command)) return;
    // GetData must succeed for every target size, 0 included, copying only what fits.
    BV_FUZZ_CHECK(command.GetData(target) == ERR_OK);
    CheckCopied(run.Received(), target, 0x5A);
}

void ChipRevision(bvfuzz::InputReader& input) {
    CBvGetChipMajorRevId command;
    Run run(input);
    if (!run.Deliver(command)) return;
    uint16_t id = 0;
    const int32_t status = command.GetValue(id);
    const Bytes& got = run.Received();
    // A 16-bit big-endian value needs 2 bytes.
    BV_FUZZ_CHECK((status == ERR_OK) == (got.size() >= 2));
    if (status == ERR_OK) BV_FUZZ_CHECK(id == Be16(got, 0));
}

void MediaInfo(bvfuzz::InputReader& input) {
    const uint32_t type = input.U8();
    const uint32_t length = input.U16();
    CBvGetLogicalMediaInfo command(type, length);
    Run run(input);
    // Types 2, 3, 4 and anything above 9 are rejected by the constructor itself, before any
    // answer.
    const bool refused = type == 2 || type == 3 || type == 4 || type > 9;
    BV_FUZZ_CHECK((command.GetStatus() == ERR_BAD_MEDIA_INFO_TYPE) == refused);
    if (!run.Deliver(command)) return;
    bool flag = false;
    const int32_t status = command.GetFlag(flag);
    // Only the player-flag type yields a flag; every other type, even one that was built, is
    // refused.
    if (type != kBvMediaInfoPlayerFlag) {
        BV_FUZZ_CHECK(status == ERR_BAD_MEDIA_INFO_TYPE);
        return;
    }
    const Bytes& got = run.Received();
    // One byte is enough, and any nonzero first byte reads as true.
    BV_FUZZ_CHECK((status == ERR_OK) == !got.empty());
    if (status == ERR_OK) BV_FUZZ_CHECK(flag == (got[0] != 0));
}

void LogicalTable(bvfuzz::InputReader& input) {
    const uint8_t maxEntries = input.U8();
    CBvGetLogicalTable command(maxEntries);
    // Two bytes of count plus 11 per entry: 255 entries give 2 + 2805 = 2807 bytes.
    BV_FUZZ_CHECK(command.GetResponseLength() == 2 + 11u * maxEntries);
    Run run(input);
    if (!run.Deliver(command)) return;
    BvLogicalMediaTable table;
    // GetTable reports success even after a failed parse; the parse's own result is Run::Status().
    BV_FUZZ_CHECK(command.GetTable(table) == ERR_OK);
    BV_FUZZ_CHECK(table.count <= kBvMaxLogicalDrives);

    // Every entry the table holds is the answer's, byte for byte; it holds all that were
    // claimed exactly when the parse succeeded.
    const Bytes& got = run.Received();
    for (uint32_t i = 0; i < table.count; ++i) {
        // Entry i spans bytes 2 + 11i to 12 + 11i: number, type, tag, then an 8-byte size. Entry 1
        // spans bytes 13..23.
        const size_t at = 2 + 11 * i;
        BV_FUZZ_CHECK(at + 11 <= got.size());
        const BvLogicalMediaEntry& entry = table.entries[i];
        BV_FUZZ_CHECK(entry.driveNumber == got[at] && entry.driveType == got[at + 1] && entry.driveTag == got[at + 2]);
        BV_FUZZ_CHECK(entry.sizeInBytes == Be64(got, at + 3));
    }
    // Fewer than 2 bytes cannot carry a count, so nothing is claimed.
    const uint32_t claimed = got.size() >= 2 ? Be16(got, 0) : 0;
    // With 3 entries claimed and a 20-byte answer, only entry 0 fits (13 ≤ 20 but 24 > 20), so the
    // table holds fewer than claimed and the status must be an error.
    BV_FUZZ_CHECK((run.Status() == ERR_OK) == (got.size() >= 2 && table.count == claimed));
    if (run.Status() != ERR_OK) BV_FUZZ_CHECK(run.Status() == ERR_INDEX_RANGE || run.Status() == ERR_SHORT_BUFFER);
}

void DriveInfo(bvfuzz::InputReader& input) {
    const uint8_t drive = input.U8();
    const uint32_t type = input.U8();
    const uint32_t length = input.U16();
    CBvGetLogicalDriveInfo command(drive, type, length);
    // Types above 11 are rejected at construction with ERR_BAD_SELECTOR.
    BV_FUZZ_CHECK((command.GetStatus() == ERR_BAD_SELECTOR) == (type > 11));
    Run run(input);
    if (!run.Deliver(command)) return;
    const Bytes& got = run.Received();

    uint32_t value = 0;
    const int32_t valueStatus = command.GetValue(value);
    // Only the sector-size type yields a value, taken from 4 big-endian bytes.
    if (type == kBvDriveInfoSectorSize) {
        BV_FUZZ_CHECK((valueStatus == ERR_OK) == (got.size() >= 4));
        if (valueStatus == ERR_OK) BV_FUZZ_CHECK(value == Be32(got, 0));
    } else {
        BV_FUZZ_CHECK(valueStatus == ERR_BAD_MEDIA_INFO_TYPE);
    }

    // The two majors get distinct values so that a reader which returned an error can be seen to
    // have left its version alone.
    CBvVersionInfo component, product;
    component.SetMajor(0x1111);  // a reader that fails leaves the version alone
    product.SetMajor(0x2222);
    const int32_t componentStatus = command.GetComponentVersion(component);
    const int32_t productStatus = command.GetProductVersion(product);
    BV_FUZZ_CHECK((componentStatus == ERR_BAD_MEDIA_INFO_TYPE) == (type != kBvDriveInfoComponentVersion));
    BV_FUZZ_CHECK((productStatus == ERR_BAD_MEDIA_INFO_TYPE) == (type != kBvDriveInfoProductVersion));
    // The reader that does not match the type must refuse; the matching one needs 6 bytes (major,
    // minor, revision as 16-bit big-endian at 0, 2 and 4) and on a short answer must fail without
    // writing.
    for (const auto& [status, version, untouched] :
         {std::tuple{componentStatus, &component, 0x1111}, std::tuple{productStatus, &product, 0x2222}}) {
        if (status == ERR_BAD_MEDIA_INFO_TYPE) {
            BV_FUZZ_CHECK(version->GetMajor() == untouched);
            continue;
        }
        BV_FUZZ_CHECK((status == ERR_OK) == (got.size() >= 6));
        if (status == ERR_OK) {
            BV_FUZZ_CHECK(version->GetMajor() == Be16(got, 0) && version->GetMinor() == Be16(got, 2) &&
                          version->GetRevision() == Be16(got, 4));
        } else {
            BV_FUZZ_CHECK(version->GetMajor() == untouched);
        }
    }
}

void DriveSectorRead(bvfuzz::InputReader& input) {
    const uint8_t drive = input.U8();
    const uint32_t sectorSize = SectorSize(input);
    const uint64_t first = input.U64();
    const uint32_t count = SectorCount(input);
    CBvByteArray target(input.U16());
    std::fill(target.Bytes(), target.Bytes() + target.GetSize(), 0x5A);
    CBvReadLogicalDriveSector command(drive, sectorSize, first, count);
    // count × sectorSize, 0 when either is 0, so a zero-length read is exercised too.
    BV_FUZZ_CHECK(command.GetResponseLength() == count * sectorSize);
    Run run(input);
    if (!run.Deliver(command)) return;
    BV_FUZZ_CHECK(command.GetData(target) == ERR_OK);
    CheckCopied(run.Received(), target, 0x5A);
    // Sent() is empty on the direct StoreResponse path. When sent, the CDB is opcode 0xC0, 0x13,
    // the drive, the 64-bit first sector at 3..10 and the 32-bit count at 11..14.
    if (!run.Sent().empty()) {
        const Bytes& cdb = run.Sent();
        BV_FUZZ_CHECK(cdb[0] == 0xC0 && cdb[1] == 0x13 && cdb[2] == drive && Be64(cdb, 3) == first &&
                      Be32(cdb, 11) == count);
    }
}

// The data-out commands: what goes behind the CDB, and that nothing comes back.
void Allocate(bvfuzz::InputReader& input) {
    BvLogicalMediaTable table;
    table.count = input.U8() % 16;  // a few counts beyond what the table has room for
    // Every slot is filled whatever the count, so entries beyond the count hold input bytes too.
    for (BvLogicalMediaEntry& entry : table.entries) {
        entry.driveNumber = input.U8();
        entry.driveType = input.U8();
        entry.driveTag = input.U8();
        entry.sizeInBytes = input.U64();
    }
    CBvAllocateLogicalMedia command(table);
    // A data-out command ignores whatever answer the transport holds.
    AnswerDevice device(input.Rest(), false);
    const int32_t status = device.SendCommand(command);
    // A count beyond the table's room is refused before Execute runs.
    if (table.count > kBvMaxLogicalDrives) {
        BV_FUZZ_CHECK(status == ERR_INDEX_RANGE && device.Executed() == 0);
        return;
    }
    BV_FUZZ_CHECK(status == ERR_OK && command.GetResponse() == nullptr);
    const Bytes& sent = device.Sent();
    // A 16-byte CDB plus 11 bytes per entry.
    BV_FUZZ_CHECK(sent.size() == 16 + 11u * table.count);
    BV_FUZZ_CHECK(sent[0] == 0xC1 && sent[1] == 0x06 && sent[2] == table.count);
    for (uint32_t i = 0; i < table.count; ++i) {
        // Entries go out as 10 bytes each (type, tag, 8-byte size, no drive number), followed by
        // one zero byte per entry. For 3 entries: entries at 16, 26 and 36, zeros at 46..48, 49
        // bytes in all.
        const size_t at = 16 + 10 * i;
        const BvLogicalMediaEntry& entry = table.entries[i];
        BV_FUZZ_CHECK(sent[at] == entry.driveType && sent[at + 1] == entry.driveTag &&
                      Be64(sent, at + 2) == entry.sizeInBytes);
    }
    BV_FUZZ_CHECK(std::all_of(sent.end() - table.count, sent.end(), [](uint8_t b) { return b == 0; }));
}

void SetDriveInfo(bvfuzz::InputReader& input) {
    const uint8_t drive = input.U8();
    // Only the low byte goes out: type 0x00000105 puts 0x05 in CDB byte 3.
    const uint32_t type = input.U32();
    CBvVersionInfo version;
    version.SetMajor(input.U16());
    version.SetMinor(input.U16());
    version.SetRevision(input.U16());
    CBvSetLogicalDriveInfo command(drive, type);
    BV_FUZZ_CHECK(command.SetVersion(version) == ERR_OK);
    AnswerDevice device(input.Rest(), false);
    BV_FUZZ_CHECK(device.SendCommand(command) == ERR_OK);
    const Bytes& cdb = device.Sent();
    // No data phase: the 16-byte CDB alone carries the version, at bytes 4..9.
    BV_FUZZ_CHECK(cdb.size() == 16 && cdb[0] == 0xC1 && cdb[1] == 0x20 && cdb[2] == drive &&
                  cdb[3] == static_cast<uint8_t>(type));
    BV_FUZZ_CHECK(Be16(cdb, 4) == version.GetMajor() && Be16(cdb, 6) == version.GetMinor() &&
                  Be16(cdb, 8) == version.GetRevision());
}

// Data beyond the command's room is refused before anything is sent; shorter data go out
// padded with zeros.
void CheckDataOut(CBvScsiCommand& command, int32_t setStatus, const Bytes& data, uint32_t room,
                  bvfuzz::InputReader& input) {
    // SetData's status is passed in. Data longer than `room` must be refused and never sent; for
    // room 512 and 100 data bytes, the 100 bytes follow the CDB and 412 zeros follow them.
    if (data.size() > room) {
        BV_FUZZ_CHECK(setStatus == ERR_DATA_TOO_LARGE);
        return;
    }
    BV_FUZZ_CHECK(setStatus == ERR_OK);
    AnswerDevice device(input.Rest(), false);
    BV_FUZZ_CHECK(device.SendCommand(command) == ERR_OK);
    const Bytes& sent = device.Sent();
    const uint32_t cdbLength = command.GetCdbLength();
    BV_FUZZ_CHECK(sent.size() == cdbLength + room);
    BV_FUZZ_CHECK(std::equal(data.begin(), data.end(), sent.begin() + cdbLength));
    BV_FUZZ_CHECK(std::all_of(sent.begin() + cdbLength + data.size(), sent.end(), [](uint8_t b) { return b == 0; }));
}

void DriveSectorWrite(bvfuzz::InputReader& input) {
    const uint8_t drive = input.U8();
    const uint32_t sectorSize = SectorSize(input);
    const uint64_t first = input.U64();
    const uint32_t count = SectorCount(input);
    // The length comes from the input, but fewer bytes come back when the input ends first.
    const Bytes data = input.Bytes(input.U16());
    CBvWriteLogicalDriveSector command(drive, sectorSize, first, count);
    CBvByteArray source(static_cast<uint32_t>(data.size()));
    Fill(source, data);
    // room is count × sectorSize, the same size the command's constructor was given.
    CheckDataOut(command, command.SetData(source), data, count * sectorSize, input);
}

void Write10(bvfuzz::InputReader& input) {
    const uint32_t first = input.U32();
    const uint32_t count = SectorCount(input);
    const uint32_t sectorSize = SectorSize(input);
    const Bytes data = input.Bytes(input.U16());
    CBvWrite command(first, count, sectorSize);
    CBvByteArray source(static_cast<uint32_t>(data.size()));
    Fill(source, data);
    CheckDataOut(command, command.SetData(source), data, count * sectorSize, input);
}

void Erase(bvfuzz::InputReader& input) {
    // All three commands are built on every run, but only the chosen one is sent; each must go out
    // as a bare 16-byte CDB and keep no response.
    const uint8_t which = input.U8() % 3;
    const uint8_t drive = input.U8();
    CBvEraseLogicalMedia media;
    CBvChipReset reset;
    CBvEraseLogicalDrive one(drive);
    CBvScsiCommand* commands[] = {&media, &reset, &one};
    AnswerDevice device(input.Rest(), false);
    BV_FUZZ_CHECK(device.SendCommand(*commands[which]) == ERR_OK);
    BV_FUZZ_CHECK(commands[which]->GetResponse() == nullptr && device.Sent().size() == 16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Harness = void (*)(bvfuzz::InputReader&);
    static const Harness kCommands[] = {
        Inquiry, ReadCapacity, Read10, ChipRevision, MediaInfo, LogicalTable, DriveInfo,
        DriveSectorRead, Allocate, SetDriveInfo, DriveSectorWrite, Write10, Erase,
    };
    bvfuzz::InputReader input(data, size);
    // The first byte picks a harness modulo the table's 13 entries, so an empty input runs
    // Inquiry. Reordering the table changes what a saved input exercises.
    kCommands[input.U8() % (sizeof kCommands / sizeof kCommands[0])](input);
    return 0;
}
