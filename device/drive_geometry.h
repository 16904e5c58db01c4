#pragma once
// The drive geometry the system reports for a disk (GetGeometry), from which the partition
// table request is built. The transports fill it from their platform's answer; the FAT layout
// computes its own cylinder/head/sector geometry (drives/chs_geometry.h).
#include <cstdint>

struct BvDiskGeometry {
    uint64_t cylinders = 0;
    uint32_t mediaType = 0;
    uint32_t tracksPerCylinder = 0;
    uint32_t sectorsPerTrack = 0;
    uint32_t bytesPerSector = 0;
};
