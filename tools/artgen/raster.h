#pragma once
// A small anti-aliased rasteriser: shapes are inside-tests, each pixel is sampled 4 x 4
// times, and fills are laid over what is there. Enough for icons and an 80 x 50 clip.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace artgen {

struct Color {
    float r, g, b;  // 0..1
};

constexpr Color Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

struct Rgba8 {
    uint8_t r, g, b, a;  // straight (not premultiplied) alpha
};

// A colour, or a vertical gradient from `top` at y0 to `bottom` at y1, with an opacity.
struct Paint {
    Color top;
    Color bottom;
    double y0;
    double y1;
    float opacity;

    Color At(double y) const;
};

Paint Solid(Color color, float opacity = 1.0f);
Paint Gradient(Color top, Color bottom, double y0, double y1);

// True where the point (x, y) lies inside; y grows downwards.
using Shape = std::function<bool(double x, double y)>;

Shape RoundedRect(double x0, double y0, double x1, double y1, double radius);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Ring(double cx, double cy, double outer, double inner);
// A line from a to b drawn with round ends, halfWidth on either side.
Shape Stroke(double ax, double ay, double bx, double by, double halfWidth);
// Even-odd rule, so the points may go round either way.
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Intersect(Shape a, Shape b);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Lays the paint over the part of each pixel that the shape covers.
    void Fill(const Shape& shape, const Paint& paint);
    // Row 0 is the top row.
    Rgba8 Pixel(int x, int y) const;

private:
    struct Premultiplied {
        float r, g, b, a;
    };

    int m_width;
    int m_height;
    std::vector<Premultiplied> m_pixels;
};

// Puts a drawing made in its own units onto a canvas: scaled, moved and cut to a clip.
// One drawing thus serves both icon sizes and the magnified view inside the lens.
class Painter {
public:
    explicit Painter(Canvas& canvas, double scale = 1.0, double dx = 0.0, double dy = 0.0,
                     Shape clip = Shape());

    void Fill(const Shape& shape, const Paint& paint) const;
    // A part of the drawing made in units of its own: scaled by `scale` and put at (dx, dy)
    // of this drawing's units.
    Painter Placed(double scale, double dx, double dy) const;
    // The same drawing enlarged by `zoom` about the canvas point (cx, cy), seen only
    // through `clip` (in canvas pixels).
    Painter Zoomed(double cx, double cy, double zoom, Shape clip) const;

private:
    Canvas& m_canvas;
    double m_scale;
    double m_dx;
    double m_dy;
    Shape m_clip;
};

}  // namespace artgen
