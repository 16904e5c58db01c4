#pragma once
// Writes a silent RIFF AVI of BI_RLE8 frames: the only kind, besides uncompressed frames,
// that the Windows animation control plays.
#include <cstdint>
#include <vector>

#include "tools/artgen/le_bytes.h"
#include "tools/artgen/palette.h"

namespace artgen {

struct Clip {
    int width;
    int height;
    uint32_t microSecondsPerFrame;
    std::vector<Rgb8> palette;                 // at most 256 colours
    std::vector<std::vector<uint8_t>> frames;  // palette indices, top row first
};

Bytes WriteAvi(const Clip& clip);

}  // namespace artgen
