#include "tools/artgen/ico_writer.h"

namespace artgen {

namespace {

constexpr uint32_t kIconDirSize = 6;
constexpr uint32_t kIconDirEntrySize = 16;
constexpr uint32_t kBitmapInfoHeaderSize = 40;
// Below half opacity a pixel is transparent in the mask.
constexpr uint8_t kMaskAlpha = 128;

uint32_t MaskRowBytes(uint32_t size) {
    return (size + 31) / 32 * 4;  // one bit a pixel, rows padded to 32 bits
}

uint32_t ImageBytes(uint32_t size) {
    return kBitmapInfoHeaderSize + size * size * 4 + MaskRowBytes(size) * size;
}

// BITMAPINFOHEADER, the colour rows and the AND mask rows, both bottom row first.
void PutImage(Bytes& out, const Canvas& image) {
    const uint32_t size = static_cast<uint32_t>(image.Width());
    PutLe32(out, kBitmapInfoHeaderSize);
    PutLe32(out, size);
    PutLe32(out, size * 2);  // colour and mask stacked
    PutLe16(out, 1);         // planes
    PutLe16(out, 32);        // bits per pixel
    PutLe32(out, 0);         // BI_RGB
    PutLe32(out, ImageBytes(size) - kBitmapInfoHeaderSize);
    for (int i = 0; i < 4; ++i) PutLe32(out, 0);  // resolution and colour counts

    const int rows = static_cast<int>(size);
    for (int y = rows - 1; y >= 0; --y) {
        for (int x = 0; x < rows; ++x) {
            const Rgba8 p = image.Pixel(x, y);
            // Systems without alpha draw masked-out pixels by XOR with their colour: keep
            // those black so that they leave the screen as it was.
            const bool masked = p.a < kMaskAlpha;
            out.push_back(masked ? 0 : p.b);
            out.push_back(masked ? 0 : p.g);
            out.push_back(masked ? 0 : p.r);
            out.push_back(p.a);
        }
    }
    for (int y = rows - 1; y >= 0; --y) {
        Bytes row(MaskRowBytes(size), 0);
        for (int x = 0; x < rows; ++x)
            if (image.Pixel(x, y).a < kMaskAlpha) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

Bytes WriteIco(const std::vector<const Canvas*>& images) {
    Bytes out;
    PutLe16(out, 0);  // reserved
    PutLe16(out, 1);  // icon, not cursor
    PutLe16(out, static_cast<uint32_t>(images.size()));
    uint32_t offset = kIconDirSize + kIconDirEntrySize * static_cast<uint32_t>(images.size());
    for (const Canvas* image : images) {
        const uint32_t size = static_cast<uint32_t>(image->Width());
        out.push_back(static_cast<uint8_t>(size));  // 256 would be written as 0
        out.push_back(static_cast<uint8_t>(size));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        PutLe16(out, 1);   // planes
        PutLe16(out, 32);  // bits per pixel
        PutLe32(out, ImageBytes(size));
        PutLe32(out, offset);
        offset += ImageBytes(size);
    }
    for (const Canvas* image : images) PutImage(out, *image);
    return out;
}

}  // namespace artgen
