/*
 * Builds shapes as inside-test lambdas, and the canvas that composites fills onto them.
 * Canvas::Fill tests each pixel at 4 × 4 sample points. The covered share times the paint's
 * opacity gives an alpha, which is laid over the stored premultiplied colour; Pixel divides the
 * premultiplication back out. Painter sits in front: it maps each canvas sample back into drawing
 * units and moves gradient rows the same way, so a drawing is written once in its own units.
 * Placed and Zoomed make new painters by composing onto the current transform.
 */
#include "tools/artgen/raster.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Sixteen samples a pixel, so coverage comes in steps of 1/16.
constexpr int kSamplesPerAxis = 4;

// Clamping before rounding keeps any float overshoot inside 0..255.
uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Color Paint::At(double y) const {
    // Solid paints have y0 == y1 == 0 and land here, so they never interpolate.
    if (y1 <= y0) return top;
    // Clamping gives rows outside y0..y1 the end colours; with y0 4 and y1 13, row centre 8.5
    // gives t = 0.5.
    const float t = static_cast<float>(std::clamp((y - y0) / (y1 - y0), 0.0, 1.0));
    return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t};
}

Paint Solid(Color color, float opacity) {
    return {color, color, 0.0, 0.0, opacity};
}

Paint Gradient(Color top, Color bottom, double y0, double y1) {
    return {top, bottom, y0, y1, 1.0f};
}

Shape RoundedRect(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        // The right and bottom edges are excluded, so two rectangles sharing an edge never both
        // cover a sample.
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        // Distance into the corner square, zero along the straight edges.
        const double cx = std::max({x0 + radius - x, x - (x1 - radius), 0.0});
        const double cy = std::max({y0 + radius - y, y - (y1 - radius), 0.0});
        // Rounds off the corners: with radius 1, the point (0.2, 0.2) of a box from 0 gives cx =
        // cy = 0.8 and 1.28 > 1, so it lies outside.
        return cx * cx + cy * cy <= radius * radius;
    };
}

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double u = (x - cx) / rx;
        const double v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
}

Shape Ring(double cx, double cy, double outer, double inner) {
    return [=](double x, double y) {
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // The outer circle is included and the inner one excluded, so Ring(9, 21.5, 5.6, 5.0)
        // covers a band 0.6 wide.
        return d2 <= outer * outer && d2 > inner * inner;
    };
}

Shape Stroke(double ax, double ay, double bx, double by, double halfWidth) {
    return [=](double x, double y) {
        const double vx = bx - ax;
        const double vy = by - ay;
        const double length2 = vx * vx + vy * vy;
        // Projects the point onto the segment; clamping t to 0..1 makes round ends, and a
        // zero-length stroke becomes a disc around a.
        double t = length2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = x - (ax + t * vx);
        const double dy = y - (ay + t * vy);
        return dx * dx + dy * dy <= halfWidth * halfWidth;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        // j starts at the last point, so the closing edge from last to first is counted too.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& [xi, yi] = points[i];
            const auto& [xj, yj] = points[j];
            // The straddle test skips horizontal edges, so yi - yj is never zero in the division;
            // each edge crossed to the right of the point flips the parity.
            if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) inside = !inside;
        }
        return inside;
    };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](double x, double y) { return a(x, y) && b(x, y); };
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), Premultiplied{0, 0, 0, 0}) {}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
    constexpr float kSampleWeight = 1.0f / (kSamplesPerAxis * kSamplesPerAxis);
    for (int y = 0; y < m_height; ++y) {
        // The colour is taken once per row at the row's centre, since gradients vary only by y.
        const Color color = paint.At(y + 0.5);
        for (int x = 0; x < m_width; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy)
                for (int sx = 0; sx < kSamplesPerAxis; ++sx)
                    if (shape(x + (sx + 0.5) / kSamplesPerAxis, y + (sy + 0.5) / kSamplesPerAxis)) ++covered;
            if (covered == 0) continue;
            // For example, opacity 0.35 over 8 of the 16 samples gives alpha 0.175.
            const float alpha = paint.opacity * static_cast<float>(covered) * kSampleWeight;
            Premultiplied& p = m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
            const float keep = 1.0f - alpha;
            // Source-over in premultiplied form; a full-coverage, fully opaque fill replaces the
            // pixel outright.
            p = {color.r * alpha + p.r * keep, color.g * alpha + p.g * keep, color.b * alpha + p.b * keep,
                 alpha + p.a * keep};
        }
    }
}

Rgba8 Canvas::Pixel(int x, int y) const {
    const Premultiplied& p = m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    // Fully transparent pixels come out as all zero, which also avoids dividing by zero.
    if (p.a <= 0.0f) return {0, 0, 0, 0};
    return {ToByte(p.r / p.a), ToByte(p.g / p.a), ToByte(p.b / p.a), ToByte(p.a)};
}

Painter::Painter(Canvas& canvas, double scale, double dx, double dy, Shape clip)
    : m_canvas(canvas), m_scale(scale), m_dx(dx), m_dy(dy), m_clip(std::move(clip)) {}

void Painter::Fill(const Shape& shape, const Paint& paint) const {
    const double scale = m_scale;
    const double dx = m_dx;
    const double dy = m_dy;
    const Shape& clip = m_clip;
    // Gradient rows move with the drawing: for the clip's player, placed at dy 9, the case
    // gradient 1..29 lands on canvas rows 10..38.
    Paint placed = paint;
    placed.y0 = paint.y0 * scale + dy;
    placed.y1 = paint.y1 * scale + dy;
    m_canvas.Fill(
        [&](double x, double y) { return (!clip || clip(x, y)) && shape((x - dx) / scale, (y - dy) / scale); },
        placed);
}

Painter Painter::Placed(double scale, double dx, double dy) const {
    // A child point q lands at (q·scale + dx)·m_scale + m_dx. For example, the 16-pixel icon
    // painter has scale 0.5, so Placed(0.53, 1, 0) gives scale 0.265 and dx 0.5. The clip carries
    // over unchanged.
    return Painter(m_canvas, m_scale * scale, m_dx + dx * m_scale, m_dy + dy * m_scale, m_clip);
}

Painter Painter::Zoomed(double cx, double cy, double zoom, Shape clip) const {
    // A drawing point q lands at q * scale + d; enlarged about c it lands at
    // c + (q * scale + d - c) * zoom.
    Shape seen = m_clip ? Intersect(m_clip, std::move(clip)) : std::move(clip);
    // Expanding c + (q·s + d − c)·zoom gives scale s·zoom and offset c + (d − c)·zoom; with s 1, d
    // 0 and zoom 1.6 the offset is −0.6c. The seen clip stays the intersection of the old and new
    // clips.
    return Painter(m_canvas, m_scale * zoom, cx + (m_dx - cx) * zoom, cy + (m_dy - cy) * zoom, std::move(seen));
}

}  // namespace artgen
