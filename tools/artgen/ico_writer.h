#pragma once
// Writes an .ico file of 32-bit images with AND masks.
#include <vector>

#include "tools/artgen/le_bytes.h"
#include "tools/artgen/raster.h"

namespace artgen {

// Square images, each one entry of the file, in the order given.
Bytes WriteIco(const std::vector<const Canvas*>& images);

}  // namespace artgen
