// bvartgen: draws the program's icons and its searching clip into a folder, for windres.
//
//   bvartgen OUT_DIR      writes program.ico (icon 128: 16 and 32 pixels), about.ico
//                         (icon 135: 32 pixels) and searching.avi (clip 128)
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/artgen/avi_writer.h"
#include "tools/artgen/drawings.h"
#include "tools/artgen/ico_writer.h"
#include "tools/artgen/palette.h"

namespace {

// Also passed to DrawSearchFrame as the count, so the magnifier makes exactly one turn per loop,
// which at 166666 microseconds a frame lasts about 2.33 seconds.
constexpr int kClipFrames = 14;
constexpr uint32_t kMicroSecondsPerFrame = 166666;  // 6 frames a second

// A path that cannot be opened leaves the stream failed, so the flush check catches open and write
// errors alike and reports them on stderr.
bool WriteFile(const std::string& path, const artgen::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "bvartgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Alpha is dropped: every search frame starts by filling the whole canvas with the opaque
// background, so its pixels are already fully opaque.
artgen::Rgb8 Opaque(const artgen::Rgba8& p) {
    return {p.r, p.g, p.b};
}

// Two passes: all frames are drawn and their 14 × 80 × 50 = 56000 pixels pooled so that one
// palette serves the whole clip, then each frame becomes indices into it, top row first.
artgen::Clip MakeSearchingClip() {
    std::vector<artgen::Canvas> frames;
    std::vector<artgen::Rgb8> everyPixel;
    for (int i = 0; i < kClipFrames; ++i) {
        frames.push_back(artgen::DrawSearchFrame(i, kClipFrames));
        for (int y = 0; y < artgen::kClipHeight; ++y)
            for (int x = 0; x < artgen::kClipWidth; ++x) everyPixel.push_back(Opaque(frames.back().Pixel(x, y)));
    }

    artgen::Clip clip{artgen::kClipWidth, artgen::kClipHeight, kMicroSecondsPerFrame, {}, {}};
    // The first frame's top-left pixel, the background, is pinned as entry 0 so that it survives
    // quantising unchanged.
    clip.palette = artgen::BuildPalette(everyPixel, 256, Opaque(frames.front().Pixel(0, 0)));
    for (const artgen::Canvas& frame : frames) {
        std::vector<uint8_t> indices;
        for (int y = 0; y < artgen::kClipHeight; ++y)
            for (int x = 0; x < artgen::kClipWidth; ++x)
                indices.push_back(artgen::NearestIndex(clip.palette, Opaque(frame.Pixel(x, y))));
        clip.frames.push_back(std::move(indices));
    }
    return clip;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bvartgen OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const artgen::Canvas program16 = artgen::DrawProgramIcon(16);
    const artgen::Canvas program32 = artgen::DrawProgramIcon(32);
    const artgen::Canvas about32 = artgen::DrawAboutIcon(32);
    // The && chain stops at the first failed write and skips the later files; exit status is 2 for
    // wrong usage, 1 for a failed write, 0 otherwise.
    const bool ok = WriteFile(dir + "/program.ico", artgen::WriteIco({&program16, &program32})) &&
                    WriteFile(dir + "/about.ico", artgen::WriteIco({&about32})) &&
                    WriteFile(dir + "/searching.avi", artgen::WriteAvi(MakeSearchingClip()));
    return ok ? 0 : 1;
}
