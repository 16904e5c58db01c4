#pragma once
// Reduces true-colour pictures to one 256-colour palette (median cut), for 8-bit frames.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace artgen {

struct Rgb8 {
    uint8_t r, g, b;

    bool operator==(const Rgb8& other) const { return r == other.r && g == other.g && b == other.b; }
};

// At most maxColors colours for the pixels. `pinned` is entry 0, exactly as given: the
// animation control takes the clip's first pixel as its background colour, so that colour
// must survive unchanged.
std::vector<Rgb8> BuildPalette(const std::vector<Rgb8>& pixels, size_t maxColors, Rgb8 pinned);

// The index of the palette colour nearest to `color`.
uint8_t NearestIndex(const std::vector<Rgb8>& palette, Rgb8 color);

}  // namespace artgen
