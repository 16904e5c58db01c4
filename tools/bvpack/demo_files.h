#pragma once
// The demo component files: the four files of this product with deterministic images, so they
// are the same on every run and platform. `bvpack demo` writes the current release; bvupdater
// also an older one for its demo player, so that an update shows a change.
#include <cstdint>
#include <string>
#include <vector>

// Release r has product version 2.r.(10 x index) and component version (r - 4).index.(100 +
// index); the images of each release differ from those of the others, their sizes do not.
constexpr uint16_t kDemoRelease = 5;
constexpr uint16_t kOlderDemoRelease = 4;

// Writes the files into dir (created if needed) and names them in *written; all of them or,
// with error set, none.
bool WriteDemoFiles(const std::string& dir, uint16_t release, std::vector<std::string>* written, std::string& error);
