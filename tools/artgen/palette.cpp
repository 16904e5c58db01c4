/*
 * Counts each distinct colour other than the pinned one and puts them all in one box. It then
 * keeps splitting the box with the widest channel spread at its weighted median, until the count
 * leaves just one slot for the pinned entry or no box holds two colours. Each box becomes its
 * count-weighted mean, listed after the pinned colour at index 0. NearestIndex then maps any
 * colour to the entry at the smallest squared RGB distance.
 */
#include "tools/artgen/palette.h"

#include <algorithm>
#include <map>

namespace artgen {

namespace {

// One distinct colour and the number of pixels that had it; the counts weight both the median
// split and the mean.
struct Weighted {
    Rgb8 color;
    uint32_t count;
};

using Box = std::vector<Weighted>;

// Channel 0 is red, 1 green, and anything else reads blue.
int Channel(const Rgb8& c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

// The channel along which the box spreads furthest, and how far.
std::pair<int, int> WidestChannel(const Box& box) {
    // Starting the spread at -1 means channel 0 is chosen even when every channel has spread 0; on
    // ties the earlier channel is kept.
    std::pair<int, int> widest{0, -1};
    for (int channel = 0; channel < 3; ++channel) {
        int lo = 255;
        int hi = 0;
        for (const Weighted& w : box) {
            lo = std::min(lo, Channel(w.color, channel));
            hi = std::max(hi, Channel(w.color, channel));
        }
        if (hi - lo > widest.second) widest = {channel, hi - lo};
    }
    return widest;
}

// Splits at the weighted median of the widest channel; both halves keep at least one colour.
void Split(Box& box, Box& upper) {
    // Needs at least two colours, which BuildPalette ensures. The loop stops at size - 1, so both
    // halves stay non-empty. With counts {1, 1, 10} (total 12), running reaches only 1 before the
    // loop ends, giving lower {1, 1} and upper {10}. With {10, 1, 1}, running is 10 at once, so
    // the split falls after the first colour.
    const int channel = WidestChannel(box).first;
    std::sort(box.begin(), box.end(), [channel](const Weighted& a, const Weighted& b) {
        return Channel(a.color, channel) < Channel(b.color, channel);
    });
    uint64_t total = 0;
    for (const Weighted& w : box) total += w.count;
    uint64_t running = 0;
    size_t at = 1;
    for (; at < box.size() - 1; ++at) {
        running += box[at - 1].count;
        if (2 * running >= total) break;
    }
    upper.assign(box.begin() + static_cast<std::ptrdiff_t>(at), box.end());
    box.resize(at);
}

Rgb8 Mean(const Box& box) {
    uint64_t sum[3] = {0, 0, 0};
    uint64_t total = 0;
    for (const Weighted& w : box) {
        for (int channel = 0; channel < 3; ++channel) sum[channel] += uint64_t{w.count} * Channel(w.color, channel);
        total += w.count;
    }
    // Adding total / 2 rounds to nearest; total is never zero, because every box holds at least
    // one colour with a count of at least one.
    auto average = [&](int channel) { return static_cast<uint8_t>((sum[channel] + total / 2) / total); };
    return {average(0), average(1), average(2)};
}

}  // namespace

std::vector<Rgb8> BuildPalette(const std::vector<Rgb8>& pixels, size_t maxColors, Rgb8 pinned) {
    // The key packs r, g and b into 24 bits; the pinned colour is left out so that it stays a
    // separate entry rather than being averaged into a box.
    std::map<uint32_t, uint32_t> histogram;
    for (const Rgb8& p : pixels)
        if (!(p == pinned)) ++histogram[(uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b];

    std::vector<Box> boxes;
    // If every pixel equals the pinned colour, or there are none, no box is made and the palette
    // is just {pinned}.
    if (!histogram.empty()) {
        boxes.emplace_back();
        for (const auto& [rgb, count] : histogram)
            boxes.back().push_back({{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                     static_cast<uint8_t>(rgb)}, count});
    }
    // The + 1 keeps a slot for the pinned entry: with maxColors 256 splitting stops at 255 boxes,
    // giving 256 entries.
    while (boxes.size() + 1 < maxColors) {
        // The widest box that still holds more than one colour is cut next.
        Box* widest = nullptr;
        int widestSpread = -1;
        for (Box& box : boxes) {
            if (box.size() < 2) continue;
            const int spread = WidestChannel(box).second;
            if (spread > widestSpread) {
                widest = &box;
                widestSpread = spread;
            }
        }
        // No box holds two colours, so every distinct colour already has its own entry.
        if (!widest) break;
        Box upper;
        Split(*widest, upper);
        boxes.push_back(std::move(upper));
    }

    std::vector<Rgb8> palette{pinned};
    for (const Box& box : boxes) palette.push_back(Mean(box));
    return palette;
}

uint8_t NearestIndex(const std::vector<Rgb8>& palette, Rgb8 color) {
    size_t best = 0;
    int bestDistance = 1 << 30;
    // The search stops at 256 entries so the index fits a byte. Ties keep the lower index, so an
    // exact pinned colour always maps to 0. An empty palette also yields 0.
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        const int dr = palette[i].r - color.r;
        const int dg = palette[i].g - color.g;
        const int db = palette[i].b - color.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace artgen
