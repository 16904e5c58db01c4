#pragma once
// The FAT volume of a player's data drive as bvplayer reaches it: the first partition of the
// drive's partition table, or the whole drive, read and written with READ(10) and WRITE(10).
#include <cstdint>
#include <string>

#include "sim/fat/sector_volume.h"
#include "tools/bvplayer/player_host.h"

namespace bvplayer {

class DataVolume final : public sim::SectorVolume {
public:
    explicit DataVolume(PlayerHost& host) : host_(host) {}

    // Finds the volume; false with *error when the data drive cannot be read.
    bool Open(std::string* error);
    // Why the last transfer failed.
    const std::string& Error() const { return error_; }

    uint32_t SectorSize() const override { return sectorSize_; }
    uint64_t SectorCount() const override { return sectors_; }
    bool Read(uint64_t first, uint32_t count, uint8_t* out) override;
    bool Write(uint64_t first, uint32_t count, const uint8_t* in) override;

private:
    bool Move(uint64_t first, uint32_t count, uint8_t* in, const uint8_t* out);

    PlayerHost& host_;
    uint32_t sectorSize_ = 0;
    uint64_t start_ = 0;
    uint64_t sectors_ = 0;
    std::string error_;
};

}  // namespace bvplayer
