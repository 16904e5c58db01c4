// 8.3 names and where a disk's volume lies, from the bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/fat/partition.h"
#include "sim/fat/short_name.h"

namespace {

TEST(ShortName, StoredFormAndBack) {
    const struct {
        const char* name;
        const char* stored;  // null: refused
    } cases[] = {
        {"SETTINGS.DAT", "SETTINGSDAT"}, {"settings.dat", "SETTINGSDAT"}, {"A", "A          "},
        {"ab.c", "AB      C  "},           {"12345678.123", "12345678123"}, {"A~1$.(_)", "A~1$    (_)"},
        {"123456789", nullptr},            {"A.1234", nullptr},             {"", nullptr},
        {".DAT", nullptr},                 {"A.", nullptr},                 {"A.B.C", nullptr},
        {"MY FILE.TXT", nullptr},          {"A+B.TXT", nullptr},            {"A*.DAT", nullptr},
    };
    for (const auto& c : cases) {
        // The buffer is zeroed and one byte longer than the stored form; only the first 11 bytes
        // are compared.
        uint8_t stored[sim::kShortNameLength + 1] = {};
        const bool ok = sim::ToShortName(c.name, stored);
        EXPECT_EQ(ok, c.stored != nullptr) << c.name;
        // A refusal that was expected, or an unexpected success already reported, has no stored
        // form to compare.
        if (!ok || c.stored == nullptr) continue;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), 11), c.stored) << c.name;
    }
    const uint8_t stored[] = "README     ";
    // Trailing blanks are dropped, and a name with no extension gets no dot.
    EXPECT_EQ(sim::FromShortName(stored), "README");
    const uint8_t kanji[] = "\x05" "ABC    TXT";  // a first byte E5h is kept as 05h
    EXPECT_EQ(sim::FromShortName(kanji), "\xE5" "ABC.TXT");
}

// A master boot record with one entry in the given slot.
std::vector<uint8_t> Mbr(int slot, uint8_t boot, uint8_t type, uint32_t start, uint32_t length) {
    std::vector<uint8_t> sector(512, 0);
    // The partition table starts at byte 446 with 16-byte entries. Within an entry, the boot flag
    // is at 0, the type at 4, and the little-endian start and length at 8 and 12.
    uint8_t* entry = &sector[446 + 16 * slot];
    entry[0] = boot;
    entry[4] = type;
    for (int i = 0; i < 4; ++i) {
        entry[8 + i] = static_cast<uint8_t>(start >> (8 * i));
        entry[12 + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    // The 55h AAh signature in the last two bytes marks the sector as a boot record.
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

TEST(FindVolume, FirstPartitionOrTheWholeDisk) {
    const uint64_t disk = 100000;
    std::vector<uint8_t> noSignature = Mbr(0, 0x80, 0x06, 63, 1000);
    noSignature[511] = 0;
    std::vector<uint8_t> bootSector = Mbr(1, 0x00, 0x06, 63, 1000);
    // This puts 0xEB in the first entry's boot flag, which is neither 0x00 nor 0x80.
    bootSector[446] = 0xEB;  // a FAT boot sector's code where the table would be
    const struct {
        const char* what;
        std::vector<uint8_t> sector;
        uint64_t start, sectors;
    } cases[] = {
        {"first entry", Mbr(0, 0x80, 0x06, 63, 1000), 63, 1000},
        {"second entry, first empty", Mbr(1, 0x00, 0x0B, 2048, 5000), 2048, 5000},
        {"no signature", noSignature, 0, disk},
        {"not a table", bootSector, 0, disk},
        {"beyond the disk", Mbr(0, 0x00, 0x06, 63, 100000), 0, disk},
        {"starting at sector 0", Mbr(0, 0x00, 0x06, 0, 1000), 0, disk},
        {"empty table", Mbr(0, 0x00, 0x00, 0, 0), 0, disk},
    };
    // Start 63 plus 100000 sectors passes the 100000-sector disk, so that entry falls back to the
    // whole disk. So do an entry at sector 0 and a table of empty entries.
    for (const auto& c : cases) {
        const sim::VolumeExtent extent = sim::FindVolume(c.sector.data(), disk);
        EXPECT_EQ(extent.start, c.start) << c.what;
        EXPECT_EQ(extent.sectors, c.sectors) << c.what;
    }
}

}  // namespace
