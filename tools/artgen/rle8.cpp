#include "tools/artgen/rle8.h"

#include <algorithm>

namespace artgen {

namespace {

constexpr int kMaxCount = 255;
// Shorter literal stretches cannot use absolute mode (counts 0-2 are escapes).
constexpr int kMinAbsolute = 3;

int RunLength(const uint8_t* row, int at, int width) {
    int end = at + 1;
    while (end < width && end - at < kMaxCount && row[end] == row[at]) ++end;
    return end - at;
}

void EncodeRow(Bytes& out, const uint8_t* row, int width) {
    int x = 0;
    while (x < width) {
        const int run = RunLength(row, x, width);
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // A literal stretch lasts until a run worth coding starts.
        int end = x + 1;
        while (end < width && end - x < kMaxCount && RunLength(row, end, width) < kMinAbsolute) ++end;
        const int count = end - x;
        if (count < kMinAbsolute) {
            for (int i = x; i < end; ++i) {
                out.push_back(1);
                out.push_back(row[i]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), row + x, row + end);
            if (count % 2) out.push_back(0);  // absolute runs end on a 16-bit boundary
        }
        x = end;
    }
}

}  // namespace

Bytes EncodeRle8(const std::vector<uint8_t>& pixels, int width, int height) {
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        EncodeRow(out, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width);
        out.push_back(0);
        out.push_back(y > 0 ? 0 : 1);  // end of line, or end of bitmap after the top row
    }
    return out;
}

}  // namespace artgen
