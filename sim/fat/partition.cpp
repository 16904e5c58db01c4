#include "sim/fat/partition.h"

#include "sim/pc/bytes.h"

namespace sim {

VolumeExtent FindVolume(const uint8_t* sector0, uint64_t diskSectors) {
    const VolumeExtent wholeDisk{0, diskSectors};
    if (sector0[510] != 0x55 || sector0[511] != 0xAA) return wholeDisk;
    const uint8_t* first = nullptr;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* entry = sector0 + 446 + 16 * i;
        // A boot indicator other than 00h or 80h: this is a boot sector, not a partition table.
        if (entry[0] != 0x00 && entry[0] != 0x80) return wholeDisk;
        if (first == nullptr && entry[4] != 0 && Le32(entry + 12) != 0) first = entry;
    }
    if (first == nullptr) return wholeDisk;
    const uint64_t start = Le32(first + 8);
    const uint64_t length = Le32(first + 12);
    if (start == 0 || start + length > diskSectors) return wholeDisk;
    return {start, length};
}

}  // namespace sim
