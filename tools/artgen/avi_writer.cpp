#include "tools/artgen/avi_writer.h"

#include <algorithm>

#include "tools/artgen/rle8.h"

namespace artgen {

namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAviifKeyFrame = 0x10;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kPaletteSize = 256;

// Starts a chunk (or, with a list type, a LIST) and returns where its size goes.
size_t BeginChunk(Bytes& out, const char* id, const char* listType = nullptr) {
    PutFourCc(out, id);
    const size_t sizeAt = out.size();
    PutLe32(out, 0);
    if (listType) PutFourCc(out, listType);
    return sizeAt;
}

void EndChunk(Bytes& out, size_t sizeAt) {
    SetLe32(out, sizeAt, static_cast<uint32_t>(out.size() - sizeAt - 4));
    if (out.size() % 2) out.push_back(0);  // chunks start on even offsets
}

void PutMainHeader(Bytes& out, const Clip& clip, uint32_t largestFrame) {
    const size_t at = BeginChunk(out, "avih");
    PutLe32(out, clip.microSecondsPerFrame);
    PutLe32(out, static_cast<uint32_t>(uint64_t{largestFrame} * 1000000 / clip.microSecondsPerFrame + 1));
    PutLe32(out, 0);  // padding granularity
    PutLe32(out, kAvifHasIndex);
    PutLe32(out, static_cast<uint32_t>(clip.frames.size()));
    PutLe32(out, 0);  // initial frames
    PutLe32(out, 1);  // streams: video only, no sound
    PutLe32(out, largestFrame);
    PutLe32(out, static_cast<uint32_t>(clip.width));
    PutLe32(out, static_cast<uint32_t>(clip.height));
    for (int i = 0; i < 4; ++i) PutLe32(out, 0);  // reserved
    EndChunk(out, at);
}

void PutStreamHeader(Bytes& out, const Clip& clip, uint32_t largestFrame) {
    const size_t at = BeginChunk(out, "strh");
    PutFourCc(out, "vids");
    PutFourCc(out, "mrle");  // Microsoft RLE
    PutLe32(out, 0);         // flags
    PutLe16(out, 0);         // priority
    PutLe16(out, 0);         // language
    PutLe32(out, 0);         // initial frames
    // The rate is dwRate / dwScale frames a second: exactly one frame per frame time.
    PutLe32(out, clip.microSecondsPerFrame);
    PutLe32(out, 1000000);
    PutLe32(out, 0);  // start
    PutLe32(out, static_cast<uint32_t>(clip.frames.size()));
    PutLe32(out, largestFrame);
    PutLe32(out, 0xFFFFFFFF);  // default quality
    PutLe32(out, 0);           // sample size varies
    PutLe16(out, 0);           // frame rectangle: left, top, right, bottom
    PutLe16(out, 0);
    PutLe16(out, static_cast<uint32_t>(clip.width));
    PutLe16(out, static_cast<uint32_t>(clip.height));
    EndChunk(out, at);
}

void PutStreamFormat(Bytes& out, const Clip& clip, uint32_t largestFrame) {
    const size_t at = BeginChunk(out, "strf");
    PutLe32(out, 40);  // BITMAPINFOHEADER
    PutLe32(out, static_cast<uint32_t>(clip.width));
    PutLe32(out, static_cast<uint32_t>(clip.height));  // positive: bottom row first
    PutLe16(out, 1);                                   // planes
    PutLe16(out, 8);                                   // bits per pixel
    PutLe32(out, kBiRle8);
    // One header serves every frame; the largest frame bounds what a decoder may read.
    PutLe32(out, largestFrame);
    PutLe32(out, 0);  // resolution
    PutLe32(out, 0);
    PutLe32(out, kPaletteSize);  // colours used
    PutLe32(out, 0);             // all important
    for (uint32_t i = 0; i < kPaletteSize; ++i) {
        const Rgb8 c = i < clip.palette.size() ? clip.palette[i] : Rgb8{0, 0, 0};
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    EndChunk(out, at);
}

}  // namespace

Bytes WriteAvi(const Clip& clip) {
    std::vector<Bytes> frames;
    uint32_t largestFrame = 0;
    for (const std::vector<uint8_t>& pixels : clip.frames) {
        frames.push_back(EncodeRle8(pixels, clip.width, clip.height));
        largestFrame = std::max(largestFrame, static_cast<uint32_t>(frames.back().size()));
    }

    Bytes out;
    const size_t riff = BeginChunk(out, "RIFF", "AVI ");
    const size_t headers = BeginChunk(out, "LIST", "hdrl");
    PutMainHeader(out, clip, largestFrame);
    const size_t stream = BeginChunk(out, "LIST", "strl");
    PutStreamHeader(out, clip, largestFrame);
    PutStreamFormat(out, clip, largestFrame);
    EndChunk(out, stream);
    EndChunk(out, headers);

    const size_t movi = BeginChunk(out, "LIST", "movi");
    // Index offsets count from the list type "movi" and point at each chunk's header.
    const size_t moviType = movi + 4;
    std::vector<uint32_t> offsets;
    for (const Bytes& frame : frames) {
        offsets.push_back(static_cast<uint32_t>(out.size() - moviType));
        const size_t chunk = BeginChunk(out, "00dc");
        out.insert(out.end(), frame.begin(), frame.end());
        EndChunk(out, chunk);
    }
    EndChunk(out, movi);

    const size_t index = BeginChunk(out, "idx1");
    for (size_t i = 0; i < frames.size(); ++i) {
        PutFourCc(out, "00dc");
        PutLe32(out, kAviifKeyFrame);  // every frame is whole
        PutLe32(out, offsets[i]);
        PutLe32(out, static_cast<uint32_t>(frames[i].size()));
    }
    EndChunk(out, index);
    EndChunk(out, riff);
    return out;
}

}  // namespace artgen
