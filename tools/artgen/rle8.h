#pragma once
// BI_RLE8, the run-length coding of 8-bit bitmaps that the animation control plays.
#include <vector>

#include "tools/artgen/le_bytes.h"

namespace artgen {

// Encodes width x height palette indices, given top row first. The code runs bottom row
// first, as bitmaps do, and sets every pixel (no skips), so each frame stands alone.
Bytes EncodeRle8(const std::vector<uint8_t>& pixels, int width, int height);

}  // namespace artgen
