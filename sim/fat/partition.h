#pragma once
// Where the volume of a disk lies, as Windows finds it when it mounts a removable disk: the
// first partition of a valid master boot record, or else the whole disk (a superfloppy).
#include <cstdint>

namespace sim {

struct VolumeExtent {
    uint64_t start = 0;    // first sector of the volume on the disk
    uint64_t sectors = 0;  // its length
};

// sector0 holds at least 512 bytes of the disk's first sector; diskSectors is its length.
VolumeExtent FindVolume(const uint8_t* sector0, uint64_t diskSectors);

}  // namespace sim
