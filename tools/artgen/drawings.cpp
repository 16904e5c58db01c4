#include "tools/artgen/drawings.h"

#include <cmath>

namespace artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The player is drawn in its own units: 18 wide, 30 high.
constexpr double kPlayerWidth = 18;
constexpr double kPlayerHeight = 30;

enum class ScreenShows { Nothing, Music };

void DrawMusicNotes(const Painter& p) {
    const Paint ink = Solid(Rgb(22, 82, 70));
    p.Fill(Ellipse(6.9, 11.0, 1.7, 1.25), ink);
    p.Fill(Ellipse(11.5, 10.2, 1.7, 1.25), ink);
    p.Fill(Stroke(8.3, 10.8, 8.3, 5.6, 0.5), ink);
    p.Fill(Stroke(12.9, 10.0, 12.9, 4.8, 0.5), ink);
    p.Fill(Polygon({{7.8, 5.2}, {13.4, 4.2}, {13.4, 5.9}, {7.8, 6.9}}), ink);
}

void DrawPlayer(const Painter& p, ScreenShows screen) {
    p.Fill(RoundedRect(0, 0, kPlayerWidth, kPlayerHeight, 3.5), Solid(Rgb(36, 42, 52)));
    p.Fill(RoundedRect(1, 1, kPlayerWidth - 1, kPlayerHeight - 1, 2.6),
           Gradient(Rgb(112, 128, 150), Rgb(50, 60, 76), 1, kPlayerHeight - 1));
    // A sheen down the left side gives the case some roundness.
    p.Fill(RoundedRect(2, 2, 4, kPlayerHeight - 3, 1), Solid(Rgb(255, 255, 255), 0.12f));

    p.Fill(RoundedRect(2.5, 3, 15.5, 14, 1.5), Solid(Rgb(22, 26, 32)));
    p.Fill(RoundedRect(3.5, 4, 14.5, 13, 0.8), Gradient(Rgb(204, 244, 230), Rgb(112, 196, 172), 4, 13));
    if (screen == ScreenShows::Music) DrawMusicNotes(p);

    p.Fill(Ellipse(9, 21.5, 5.6, 5.6), Gradient(Rgb(240, 243, 246), Rgb(160, 168, 182), 16, 27));
    p.Fill(Ring(9, 21.5, 5.6, 5.0), Solid(Rgb(36, 42, 52), 0.35f));
    p.Fill(Ellipse(9, 21.5, 2.1, 2.1), Gradient(Rgb(88, 100, 118), Rgb(58, 68, 84), 19.4, 23.6));
}

// A green disc with a white arrow pointing down: new firmware going into the player.
// `stem` is half the width of the arrow's stem.
void DrawDownloadBadge(const Painter& p, double cx, double cy, double r, double stem) {
    p.Fill(Ellipse(cx, cy, r, r), Solid(Rgb(28, 96, 36)));
    p.Fill(Ellipse(cx, cy, r - 1, r - 1), Gradient(Rgb(120, 210, 104), Rgb(40, 140, 50), cy - r, cy + r));
    const double head = r * 0.62;
    p.Fill(Polygon({{cx - stem, cy - r * 0.66},
                    {cx + stem, cy - r * 0.66},
                    {cx + stem, cy - r * 0.08},
                    {cx + head, cy - r * 0.08},
                    {cx, cy + r * 0.7},
                    {cx - head, cy - r * 0.08},
                    {cx - stem, cy - r * 0.08}}),
           Solid(Rgb(255, 255, 255)));
}

// The player standing on its shadow, in clip pixels.
void DrawPlayerScene(const Painter& p) {
    p.Fill(Ellipse(kClipWidth / 2.0, 40.6, 11, 1.8), Solid(Rgb(0, 0, 0), 0.14f));
    DrawPlayer(p.Placed(1, (kClipWidth - kPlayerWidth) / 2, 9), ScreenShows::Music);
}

bool Anywhere(double, double) {
    return true;
}

}  // namespace

Canvas DrawProgramIcon(int size) {
    Canvas canvas(size, size);
    if (size < 24) {
        // Too small for notes on the screen; the badge takes a larger share of the room.
        const Painter icon(canvas, size / 16.0);
        DrawPlayer(icon.Placed(0.53, 1, 0), ScreenShows::Nothing);
        DrawDownloadBadge(icon, 11.5, 11.5, 4.5, 0.8);
    } else {
        const Painter icon(canvas, size / 32.0);
        DrawPlayer(icon.Placed(1, 3, 1), ScreenShows::Music);
        DrawDownloadBadge(icon, 24, 24, 7.5, 1.3);
    }
    return canvas;
}

Canvas DrawAboutIcon(int size) {
    Canvas canvas(size, size);
    const Painter icon(canvas, size / 32.0);
    DrawPlayer(icon.Placed(1, 7, 1), ScreenShows::Music);
    return canvas;
}

Canvas DrawSearchFrame(int index, int count) {
    Canvas canvas(kClipWidth, kClipHeight);
    const Painter clip(canvas);
    clip.Fill(Anywhere, Solid(kClipBackground));
    DrawPlayerScene(clip);

    // One turn a loop, starting at the top, so the last frame leads back into the first.
    const double angle = 2 * kPi * index / count - kPi / 2;
    const double cx = kClipWidth / 2.0 + 13 * std::cos(angle);
    const double cy = 24 + 8 * std::sin(angle);
    constexpr double kGlass = 7.0;
    constexpr double kRim = 8.6;
    constexpr double kZoom = 1.6;
    const Shape glass = Ellipse(cx, cy, kGlass, kGlass);

    const Painter lens = clip.Zoomed(cx, cy, kZoom, glass);
    lens.Fill(Anywhere, Solid(kClipBackground));
    DrawPlayerScene(lens);
    clip.Fill(glass, Solid(Rgb(150, 200, 255), 0.22f));
    const Shape upperLeft = [cx, cy](double x, double y) { return (x - cx) + (y - cy) < -kGlass * 0.9; };
    clip.Fill(Intersect(Ring(cx, cy, kGlass - 1.2, kGlass - 2.4), upperLeft), Solid(Rgb(255, 255, 255), 0.55f));

    // The handle leaves the rim towards the lower right; the rim is drawn over its root.
    const double ux = std::sqrt(0.5);
    const double uy = std::sqrt(0.5);
    clip.Fill(Stroke(cx + ux * (kRim - 0.5), cy + uy * (kRim - 0.5), cx + ux * (kRim + 9), cy + uy * (kRim + 9), 1.9),
              Solid(Rgb(44, 48, 56)));
    clip.Fill(Stroke(cx + ux * (kRim + 1), cy + uy * (kRim + 1), cx + ux * (kRim + 8.4), cy + uy * (kRim + 8.4), 0.6),
              Solid(Rgb(255, 255, 255), 0.25f));
    clip.Fill(Ring(cx, cy, kRim, kGlass), Gradient(Rgb(132, 138, 148), Rgb(44, 48, 56), cy - kRim, cy + kRim));
    return canvas;
}

}  // namespace artgen
