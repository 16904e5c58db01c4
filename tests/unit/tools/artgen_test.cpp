// The drawn icons and searching clip, read back from their bytes the way Windows reads them:
// the icon directory and bitmaps, the RIFF tree of the clip and its BI_RLE8 frames.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/artgen/rle8.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadArt(const std::string& name) {
    std::ifstream in(std::string(BV_PROGRAM_ART_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Callers check that the bytes are there before they read them.
uint32_t Le16(const Bytes& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8;
}

uint32_t Le32(const Bytes& b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

int32_t SignedLe32(const Bytes& b, size_t at) {
    return static_cast<int32_t>(Le32(b, at));
}

std::string FourCc(const Bytes& b, size_t at) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// ---- BI_RLE8, decoded as the format defines it.

constexpr int kUnset = -1;

struct Picture {
    std::string error;        // empty when the code was well formed
    std::vector<int> pixels;  // top row first; kUnset where the code never wrote
};

// Decodes data[begin, end) as a width x height BI_RLE8 bitmap (bottom row first). A write
// outside the bitmap, a pixel written twice, a missing end of bitmap and bytes after it are
// errors: the code of a frame that stands alone must set each pixel exactly once.
Picture DecodeRle8(const Bytes& data, size_t begin, size_t end, int width, int height) {
    Picture picture{"", std::vector<int>(static_cast<size_t>(width) * static_cast<size_t>(height), kUnset)};
    int x = 0;
    int row = 0;  // counted from the bottom
    auto put = [&](int value) {
        if (x >= width || row >= height) {
            picture.error = "pixel outside the bitmap at row " + std::to_string(row);
            return false;
        }
        int& pixel = picture.pixels[static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) +
                                    static_cast<size_t>(x++)];
        if (pixel != kUnset) {
            picture.error = "pixel written twice";
            return false;
        }
        pixel = value;
        return true;
    };
    size_t at = begin;
    while (true) {
        if (at + 2 > end) {
            picture.error = "no end of bitmap";
            return picture;
        }
        const uint8_t count = data[at];
        const uint8_t code = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                if (!put(code)) return picture;
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (at + 2 > end) {
                picture.error = "cut off in a delta";
                return picture;
            }
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {
            if (at + code > end) {
                picture.error = "cut off in an absolute run";
                return picture;
            }
            for (int i = 0; i < code; ++i)
                if (!put(data[at + static_cast<size_t>(i)])) return picture;
            at += code + (code % 2);  // absolute runs end on a 16-bit boundary
        }
    }
    if (at != end) picture.error = std::to_string(end - at) + " bytes after the end of bitmap";
    return picture;
}

bool EverySet(const Picture& picture) {
    for (int p : picture.pixels)
        if (p == kUnset) return false;
    return true;
}

TEST(Rle8Encoder, RowsOfEveryShapeDecodeBackExactly) {
    auto same = [](int width, int value) { return std::vector<int>(static_cast<size_t>(width), value); };
    auto counting = [](int width) {
        std::vector<int> row;
        for (int i = 0; i < width; ++i) row.push_back(i % 251);
        return row;
    };
    const struct {
        const char* what;
        std::vector<int> top, bottom;
    } cases[] = {
        {"one pixel", {7}, {9}},
        {"two different pixels", {1, 2}, {3, 3}},
        {"a run longer than one count holds", same(600, 5), same(600, 6)},
        {"a literal longer than one count holds", counting(600), counting(600)},
        {"odd and even literals between runs", {1, 2, 3, 9, 9, 9, 9, 4, 5, 6, 7, 8, 8, 8}, {1, 2, 1, 2, 1, 5, 5, 5}},
        {"one and two stray pixels between runs", {4, 4, 4, 1, 4, 4, 4, 2, 3, 4, 4, 4}, {0, 0, 1, 1, 0, 0, 2, 2}},
        {"pairs inside a literal", {1, 2, 2, 3, 4, 4, 5, 6}, {6, 5, 4, 4, 3, 2, 2, 1}},
    };
    for (const auto& c : cases) {
        // Rows of one bitmap share a width; the shorter row is padded with a run.
        const size_t width = std::max(c.top.size(), c.bottom.size());
        std::vector<int> expected = c.top;
        expected.resize(width, 200);
        std::vector<int> bottom = c.bottom;
        bottom.resize(width, 201);
        expected.insert(expected.end(), bottom.begin(), bottom.end());
        std::vector<uint8_t> pixels(expected.begin(), expected.end());

        const Bytes code = artgen::EncodeRle8(pixels, static_cast<int>(width), 2);
        const Picture decoded = DecodeRle8(code, 0, code.size(), static_cast<int>(width), 2);
        EXPECT_EQ(decoded.error, "") << c.what;
        EXPECT_EQ(decoded.pixels, expected) << c.what;
    }
}

// ---- Icons

constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
constexpr size_t kBitmapHeaderSize = 40;

// The images of an icon file by the directory's sizes, checked against their bitmap headers.
TEST(ProgramArt, IconsHoldTheSizesTheProgramLoadsAtWithMatchingMasks) {
    const struct {
        const char* file;
        std::vector<uint32_t> sizes;
    } icons[] = {
        {"program.ico", {16, 32}},  // icon 128: 16 for windows and dialogs, 32 as the large icon
        {"about.ico", {32}},        // icon 135: the About box loads it at 32
    };
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.file);
        const Bytes file = ReadArt(icon.file);
        ASSERT_GE(file.size(), kIconDirSize);
        EXPECT_EQ(Le16(file, 0), 0u);  // reserved
        EXPECT_EQ(Le16(file, 2), 1u);  // icon, not cursor
        ASSERT_EQ(Le16(file, 4), icon.sizes.size());
        size_t expectedOffset = kIconDirSize + kIconEntrySize * icon.sizes.size();
        ASSERT_GE(file.size(), expectedOffset);

        for (size_t i = 0; i < icon.sizes.size(); ++i) {
            const uint32_t size = icon.sizes[i];
            SCOPED_TRACE(size);
            const size_t entry = kIconDirSize + kIconEntrySize * i;
            EXPECT_EQ(file[entry], size);
            EXPECT_EQ(file[entry + 1], size);
            EXPECT_EQ(file[entry + 2], 0u);  // no palette
            EXPECT_EQ(file[entry + 3], 0u);
            EXPECT_EQ(Le16(file, entry + 4), 1u);
            EXPECT_EQ(Le16(file, entry + 6), 32u);
            const uint32_t maskRow = (size + 31) / 32 * 4;
            const uint32_t bytes = Le32(file, entry + 8);
            const uint32_t offset = Le32(file, entry + 12);
            ASSERT_EQ(bytes, kBitmapHeaderSize + size * size * 4 + maskRow * size);
            ASSERT_EQ(offset, expectedOffset);  // images follow each other, no gaps or overlap
            ASSERT_LE(size_t{offset} + bytes, file.size());
            expectedOffset += bytes;

            EXPECT_EQ(Le32(file, offset), kBitmapHeaderSize);
            EXPECT_EQ(SignedLe32(file, offset + 4), static_cast<int32_t>(size));
            EXPECT_EQ(SignedLe32(file, offset + 8), static_cast<int32_t>(2 * size));  // colour over mask
            EXPECT_EQ(Le16(file, offset + 12), 1u);
            EXPECT_EQ(Le16(file, offset + 14), 32u);
            EXPECT_EQ(Le32(file, offset + 16), 0u);  // BI_RGB

            const size_t colours = offset + kBitmapHeaderSize;
            const size_t mask = colours + size * size * 4;
            uint32_t opaque = 0;
            for (uint32_t row = 0; row < size; ++row) {
                for (uint32_t x = 0; x < size; ++x) {
                    const size_t pixel = colours + (row * size + x) * 4;
                    const uint8_t alpha = file[pixel + 3];
                    const bool masked = file[mask + row * maskRow + x / 8] & (0x80 >> (x % 8));
                    // Without alpha, Windows draws by the mask and XORs the colour in.
                    if (alpha == 0) {
                        EXPECT_TRUE(masked) << "row " << row << " x " << x;
                    }
                    if (alpha == 255) {
                        EXPECT_FALSE(masked) << "row " << row << " x " << x;
                    }
                    if (masked) {
                        EXPECT_EQ(file[pixel] | file[pixel + 1] | file[pixel + 2], 0) << "row " << row << " x " << x;
                    } else {
                        ++opaque;
                    }
                }
            }
            // A picture with a shape: neither empty nor a filled square.
            EXPECT_GT(opaque, size * size / 4);
            EXPECT_LT(opaque, size * size * 9 / 10);
        }
        EXPECT_EQ(file.size(), expectedOffset);
    }
}

// ---- The clip

struct Chunk {
    std::string id;
    std::string listType;  // for RIFF and LIST chunks
    size_t header;         // where the chunk's id stands
    size_t data;           // first byte after the size (after the list type for lists)
    size_t end;            // one past its last byte, before any padding
};

// The chunks in file[begin, end), each starting on an even offset. Empty with a failure when
// a chunk runs past `end`.
std::vector<Chunk> Children(const Bytes& file, size_t begin, size_t end) {
    std::vector<Chunk> chunks;
    size_t at = begin;
    while (at < end) {
        if (at + 8 > end) {
            ADD_FAILURE() << "chunk header cut off at " << at;
            return {};
        }
        Chunk chunk{FourCc(file, at), "", at, at + 8, at + 8 + Le32(file, at + 4)};
        if (chunk.end > end) {
            ADD_FAILURE() << chunk.id << " at " << at << " runs past its parent";
            return {};
        }
        if (chunk.id == "RIFF" || chunk.id == "LIST") {
            if (chunk.end < chunk.data + 4) {
                ADD_FAILURE() << "list without a type at " << at;
                return {};
            }
            chunk.listType = FourCc(file, chunk.data);
            chunk.data += 4;
        }
        chunks.push_back(chunk);
        at = chunk.end + (chunk.end % 2);
    }
    return chunks;
}

std::vector<std::string> Names(const std::vector<Chunk>& chunks) {
    std::vector<std::string> names;
    for (const Chunk& c : chunks) names.push_back(c.listType.empty() ? c.id : c.id + " " + c.listType);
    return names;
}

constexpr int kWidth = 80;
constexpr int kHeight = 50;
constexpr uint32_t kFrames = 14;
constexpr uint32_t kMicroSecondsPerFrame = 166666;
constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr uint32_t kBiRle8 = 1;

TEST(ProgramArt, ClipIsASilentRle8AviOfFourteenFramesThatLoops) {
    const Bytes file = ReadArt("searching.avi");
    ASSERT_GE(file.size(), 12u);
    const std::vector<Chunk> top = Children(file, 0, file.size());
    ASSERT_EQ(Names(top), std::vector<std::string>{"RIFF AVI "});
    EXPECT_EQ(top[0].end, file.size());

    const std::vector<Chunk> riff = Children(file, top[0].data, top[0].end);
    ASSERT_EQ(Names(riff), (std::vector<std::string>{"LIST hdrl", "LIST movi", "idx1"}));
    const std::vector<Chunk> hdrl = Children(file, riff[0].data, riff[0].end);
    ASSERT_EQ(Names(hdrl), (std::vector<std::string>{"avih", "LIST strl"}));  // one stream: no sound
    const std::vector<Chunk> strl = Children(file, hdrl[1].data, hdrl[1].end);
    ASSERT_EQ(Names(strl), (std::vector<std::string>{"strh", "strf"}));
    const std::vector<Chunk> movi = Children(file, riff[1].data, riff[1].end);
    ASSERT_EQ(movi.size(), kFrames);

    uint32_t largestFrame = 0;
    for (const Chunk& frame : movi) {
        EXPECT_EQ(frame.id, "00dc");  // compressed video of stream 0
        largestFrame = std::max(largestFrame, static_cast<uint32_t>(frame.end - frame.data));
    }

    const size_t avih = hdrl[0].data;
    ASSERT_EQ(hdrl[0].end - avih, 56u);
    EXPECT_EQ(Le32(file, avih), kMicroSecondsPerFrame);
    EXPECT_TRUE(Le32(file, avih + 12) & kAvifHasIndex);
    EXPECT_EQ(Le32(file, avih + 16), kFrames);
    EXPECT_EQ(Le32(file, avih + 24), 1u);  // streams
    EXPECT_GE(Le32(file, avih + 28), largestFrame);
    EXPECT_EQ(Le32(file, avih + 32), uint32_t{kWidth});
    EXPECT_EQ(Le32(file, avih + 36), uint32_t{kHeight});

    const size_t strh = strl[0].data;
    ASSERT_EQ(strl[0].end - strh, 56u);
    EXPECT_EQ(FourCc(file, strh), "vids");
    const std::string handler = FourCc(file, strh + 4);
    EXPECT_TRUE(handler == "mrle" || handler == std::string(4, '\0')) << handler;
    const double scale = Le32(file, strh + 20);
    const double rate = Le32(file, strh + 24);
    ASSERT_GT(rate, 0);
    EXPECT_NEAR(scale / rate * 1e6, kMicroSecondsPerFrame, 0.5);
    EXPECT_EQ(Le32(file, strh + 32), kFrames);  // length
    EXPECT_GE(Le32(file, strh + 36), largestFrame);
    EXPECT_EQ(Le16(file, strh + 48), 0u);  // frame rectangle
    EXPECT_EQ(Le16(file, strh + 50), 0u);
    EXPECT_EQ(Le16(file, strh + 52), uint32_t{kWidth});
    EXPECT_EQ(Le16(file, strh + 54), uint32_t{kHeight});

    const size_t strf = strl[1].data;
    ASSERT_GE(strl[1].end - strf, kBitmapHeaderSize);
    EXPECT_EQ(Le32(file, strf), kBitmapHeaderSize);
    EXPECT_EQ(SignedLe32(file, strf + 4), kWidth);
    EXPECT_EQ(SignedLe32(file, strf + 8), kHeight);  // positive: bottom row first, as RLE needs
    EXPECT_EQ(Le16(file, strf + 12), 1u);
    EXPECT_EQ(Le16(file, strf + 14), 8u);
    EXPECT_EQ(Le32(file, strf + 16), kBiRle8);
    const uint32_t colours = Le32(file, strf + 32) ? Le32(file, strf + 32) : 256;
    ASSERT_EQ(colours, 256u);
    ASSERT_EQ(strl[1].end - strf, kBitmapHeaderSize + 4 * colours);
    const size_t palette = strf + kBitmapHeaderSize;

    // The index: one key frame entry a frame, offsets counted from the list type "movi".
    const size_t idx1 = riff[2].data;
    ASSERT_EQ(riff[2].end - idx1, 16 * kFrames);
    const size_t moviType = riff[1].data - 4;
    for (uint32_t i = 0; i < kFrames; ++i) {
        const size_t entry = idx1 + 16 * i;
        EXPECT_EQ(FourCc(file, entry), "00dc");
        EXPECT_TRUE(Le32(file, entry + 4) & kAviifKeyFrame);
        EXPECT_EQ(moviType + Le32(file, entry + 8), movi[i].header) << "frame " << i;
        EXPECT_EQ(Le32(file, entry + 12), movi[i].end - movi[i].data) << "frame " << i;
    }

    std::vector<Picture> frames;
    for (uint32_t i = 0; i < kFrames; ++i) {
        frames.push_back(DecodeRle8(file, movi[i].data, movi[i].end, kWidth, kHeight));
        EXPECT_EQ(frames[i].error, "") << "frame " << i;
        EXPECT_TRUE(EverySet(frames[i])) << "frame " << i << " leaves pixels to the one before";
    }

    // The animation control takes the first frame's top-left pixel as the background and
    // shows the dialog through it; the border stays background so nothing is cut off.
    ASSERT_TRUE(EverySet(frames[0]));
    const int background = frames[0].pixels[0];
    const size_t bgColour = palette + 4 * static_cast<size_t>(background);
    EXPECT_EQ((std::vector<int>{file[bgColour + 2], file[bgColour + 1], file[bgColour]}),
              (std::vector<int>{212, 208, 200}));
    for (uint32_t i = 0; i < kFrames; ++i) {
        int borderOff = 0;
        int drawn = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int p = frames[i].pixels[static_cast<size_t>(y * kWidth + x)];
                const bool border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
                if (border && p != background) ++borderOff;
                if (p != background) ++drawn;
            }
        }
        EXPECT_EQ(borderOff, 0) << "frame " << i;
        EXPECT_GT(drawn, kWidth * kHeight / 10) << "frame " << i;
        // Each frame moves on from the one before; the last leads back into the first.
        EXPECT_NE(frames[i].pixels, frames[(i + 1) % kFrames].pixels) << "frames " << i << " and next";
    }
}

}  // namespace
