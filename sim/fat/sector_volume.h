#pragma once
// The sectors of one volume, numbered from the volume's first, as a file system reads them.
#include <cstdint>

namespace sim {

class SectorVolume {
public:
    virtual ~SectorVolume() = default;
    virtual uint32_t SectorSize() const = 0;
    virtual uint64_t SectorCount() const = 0;
    // False when the sectors cannot be transferred (the owner keeps the reason).
    virtual bool Read(uint64_t first, uint32_t count, uint8_t* out) = 0;
    virtual bool Write(uint64_t first, uint32_t count, const uint8_t* in) = 0;
};

}  // namespace sim
