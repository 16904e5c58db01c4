#pragma once
// The program's pictures: a portable player in the program's colours.
#include "tools/artgen/raster.h"

namespace artgen {

constexpr int kClipWidth = 80;
constexpr int kClipHeight = 50;
// The search dialog's clip plays on a dialog; this grey suits the usual dialog faces, and
// the animation control replaces it with the dialog's own colour.
constexpr Color kClipBackground = Rgb(212, 208, 200);

// Icon 128: the player with a download badge, what the program does to it.
Canvas DrawProgramIcon(int size);
// Icon 135, for the About box: the player playing music.
Canvas DrawAboutIcon(int size);
// Frame `index` of `count` of the searching clip: a magnifier circles the player once a
// loop, enlarging what it passes over. Opaque, on kClipBackground.
Canvas DrawSearchFrame(int index, int count);

}  // namespace artgen
