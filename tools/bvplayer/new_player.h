#pragma once
// A new player image as `bvplayer new` makes it, also for bvupdater's demo player.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bvplayer/layout_spec.h"

namespace bvplayer {

// Creates the player at path with capacity bytes of flash. Its table is layout, or without one
// the four system drives and the data drive in the order the updater allocates them (sized
// for the component files of firmwareDir when it is given). With firmwareDir, each system
// drive holds its component's image and versions. False with *error set; no file is made then.
bool CreatePlayerImage(const std::string& path, uint64_t capacity, const std::string& firmwareDir,
                       const std::vector<LayoutItem>* layout, std::string* error);

}  // namespace bvplayer
