/*
 * Turns each host operation into a raw CDB, passes it to the simulated player through Send, and
 * packs or unpacks the big-endian fields of the data phase. Vendor builds the 16-byte vendor CDBs
 * and Transfer10 the 10-byte standard ones, while PutBe and GetBe handle every multi-byte field.
 * Send is the only place results are judged: any outcome other than Good becomes an error text
 * naming the command. WriteImage needs a drive number from ReadTable and gets its sector size from
 * SectorSize.
 */
#include "tools/bvplayer/player_host.h"

#include <algorithm>
#include <cstdio>

#include "sim/player/device_codes.h"

namespace bvplayer {

namespace {

// A 16-byte vendor CDB: opcode, function, one parameter byte (often the drive number), and zeros
// after that for the caller to fill.
std::vector<uint8_t> Vendor(uint8_t op, uint8_t fn, uint8_t byte2 = 0) {
    std::vector<uint8_t> cdb(16, 0);
    cdb[0] = op;
    cdb[1] = fn;
    cdb[2] = byte2;
    return cdb;
}

// Writes the low `bytes` bytes of v most significant first; PutBe(p, 0x1234, 2) gives p[0]=0x12,
// p[1]=0x34.
void PutBe(uint8_t* p, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Reads the reverse of PutBe; {0x00, 0x01, 0x02} with 3 bytes gives 0x000102 = 258.
uint64_t GetBe(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
    return v;
}

// The upper bound on one write sectors transfer, in bytes.
constexpr uint32_t kChunkBytes = 64 * 1024;

}  // namespace

bool PlayerHost::Send(const char* what, const std::vector<uint8_t>& cdb, sim::DataDirection direction,
                      uint8_t* data, uint32_t length, std::string* error) {
    sim::ScsiRequest request;
    request.cdb = cdb.data();
    request.cdbLength = static_cast<uint32_t>(cdb.size());
    request.direction = direction;
    // Only the buffer matching the direction is set; for None both stay null and length is 0.
    request.dataIn = direction == sim::DataDirection::In ? data : nullptr;
    request.dataOut = direction == sim::DataDirection::Out ? data : nullptr;
    request.transferLength = length;
    const sim::ScsiResult result = player_.Execute(request);
    if (result.outcome == sim::ScsiOutcome::Good) return true;
    char text[128];
    if (result.outcome == sim::ScsiOutcome::DeviceGone) {
        std::snprintf(text, sizeof text, "%s: the player is not on the bus as a disk", what);
    } else if (result.SenseKey() == 9 && sim::devcode::DeviceCodeMeaning(result.SenseCode()) != nullptr) {
        std::snprintf(text, sizeof text, "%s: the player refused: %s (device code 0x%04X)", what,
                      sim::devcode::DeviceCodeMeaning(result.SenseCode()), result.SenseCode());
    } else {
        std::snprintf(text, sizeof text, "%s: check condition, sense key %u, code 0x%04X", what,
                      result.SenseKey(), result.SenseCode());
    }
    *error = text;
    return false;
}

bool PlayerHost::EraseMedium(std::string* error) {
    return Send("erase medium", Vendor(0xC1, 0x07), sim::DataDirection::None, nullptr, 0, error);
}

bool PlayerHost::Allocate(const std::vector<TableEntry>& entries, std::string* error) {
    std::vector<uint8_t> data(11 * entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        data[10 * i] = entries[i].type;
        data[10 * i + 1] = entries[i].tag;
        PutBe(&data[10 * i + 2], entries[i].size, 8);
    }
    return Send("allocate", Vendor(0xC1, 0x06, static_cast<uint8_t>(entries.size())), sim::DataDirection::Out,
                data.data(), static_cast<uint32_t>(data.size()), error);
}

bool PlayerHost::ReadTable(std::vector<TableEntry>* entries, std::string* error) {
    // Two bytes of entry count, then room for 10 records of 11 bytes each: number, type, tag,
    // 8-byte size.
    std::vector<uint8_t> answer(2 + 11 * 10, 0);
    if (!Send("read table", Vendor(0xC0, 0x05, 10), sim::DataDirection::In, answer.data(),
              static_cast<uint32_t>(answer.size()), error))
        return false;
    // The count is capped at 10, so a larger count from the player cannot read past the buffer.
    const uint64_t count = std::min<uint64_t>(GetBe(answer.data(), 2), 10);
    entries->clear();
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = &answer[2 + 11 * i];
        entries->push_back(TableEntry{e[0], e[1], e[2], GetBe(e + 3, 8)});
    }
    return true;
}

bool PlayerHost::SectorSize(uint8_t drive, uint32_t* size, std::string* error) {
    std::vector<uint8_t> cdb = Vendor(0xC0, 0x12, drive);
    uint8_t answer[4] = {};
    if (!Send("drive information", cdb, sim::DataDirection::In, answer, 4, error)) return false;
    *size = static_cast<uint32_t>(GetBe(answer, 4));
    return true;
}

bool PlayerHost::EraseDrive(uint8_t drive, std::string* error) {
    return Send("erase drive", Vendor(0xC1, 0x2F, drive), sim::DataDirection::None, nullptr, 0, error);
}

bool PlayerHost::SetVersion(uint8_t drive, uint8_t infoType, const uint16_t version[3], std::string* error) {
    std::vector<uint8_t> cdb = Vendor(0xC1, 0x20, drive);
    cdb[3] = infoType;
    // The three 16-bit version parts go big-endian into CDB bytes 4–9, after the info type in byte
    // 3.
    for (int i = 0; i < 3; ++i) PutBe(&cdb[4 + 2 * i], version[i], 2);
    return Send("set drive information", cdb, sim::DataDirection::None, nullptr, 0, error);
}

bool PlayerHost::WriteImage(const TableEntry& drive, const std::vector<uint8_t>& image, std::string* error) {
    uint32_t sectorSize = 0;
    if (!SectorSize(drive.number, &sectorSize, error)) return false;
    // Rounds the drive up to whole sectors, so the last sector is written too. Example: size
    // 300000 and sector 2048 give 147 sectors.
    const uint64_t sectors = (drive.size + sectorSize - 1) / sectorSize;
    // At 2048-byte sectors this is 32 per chunk, so the 147 sectors go as 4 chunks of 32 and one
    // of 19. Sectors larger than 64 KiB go one at a time.
    const uint64_t perChunk = std::max<uint64_t>(1, kChunkBytes / sectorSize);
    std::vector<uint8_t> chunk;
    for (uint64_t first = 0; first < sectors; first += perChunk) {
        const uint64_t count = std::min(perChunk, sectors - first);
        // Each chunk starts as all 0xFF, so the part past the image's end, and any chunk wholly
        // past it, is written as 0xFF.
        chunk.assign(static_cast<size_t>(count * sectorSize), 0xFF);
        const uint64_t offset = first * sectorSize;
        if (offset < image.size()) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), image.size() - offset));
            std::copy(image.begin() + static_cast<std::ptrdiff_t>(offset),
                      image.begin() + static_cast<std::ptrdiff_t>(offset + n), chunk.begin());
        }
        std::vector<uint8_t> cdb = Vendor(0xC1, 0x23, drive.number);
        // The CDB carries the first sector as 8 bytes at byte 3 and the sector count as 4 bytes at
        // byte 11.
        PutBe(&cdb[3], first, 8);
        PutBe(&cdb[11], count, 4);
        if (!Send("write sectors", cdb, sim::DataDirection::Out, chunk.data(),
                  static_cast<uint32_t>(chunk.size()), error))
            return false;
    }
    return true;
}

bool PlayerHost::DataCapacity(uint64_t* sectors, uint32_t* sectorSize, std::string* error) {
    std::vector<uint8_t> answer(8, 0);
    // A 10-byte READ CAPACITY(10) CDB; the answer is the last block address and then the block
    // size, each 4 bytes big-endian.
    if (!Send("read capacity", std::vector<uint8_t>{0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, sim::DataDirection::In,
              answer.data(), 8, error))
        return false;
    *sectors = GetBe(answer.data(), 4) + 1;
    *sectorSize = static_cast<uint32_t>(GetBe(answer.data() + 4, 4));
    return true;
}

namespace {

// The READ(10)/WRITE(10) layout: a 4-byte block address at byte 2 and a 2-byte block count at byte
// 7.
std::vector<uint8_t> Transfer10(uint8_t op, uint32_t lba, uint16_t count) {
    std::vector<uint8_t> cdb(10, 0);
    cdb[0] = op;
    PutBe(&cdb[2], lba, 4);
    PutBe(&cdb[7], count, 2);
    return cdb;
}

}  // namespace

bool PlayerHost::ReadData(uint32_t lba, uint16_t count, uint32_t sectorSize, uint8_t* out, std::string* error) {
    return Send("read data drive", Transfer10(0x28, lba, count), sim::DataDirection::In, out,
                uint32_t(count) * sectorSize, error);
}

bool PlayerHost::WriteData(uint32_t lba, uint16_t count, uint32_t sectorSize, const uint8_t* in, std::string* error) {
    // Send takes a non-const pointer; for direction Out the buffer goes only into dataOut.
    return Send("write data drive", Transfer10(0x2A, lba, count), sim::DataDirection::Out, const_cast<uint8_t*>(in),
                uint32_t(count) * sectorSize, error);
}

}  // namespace bvplayer
