#pragma once
// This product's player, as its drivers know it. The library carries its own copy: it shares
// no code with the updater.
#include <cstdint>

namespace drvsweep {

constexpr char kPlayerScsiVendor[] = "ORV     ";              // 8 characters
constexpr char kPlayerScsiProduct[] = "KR-4471 Nova    ";     // 16 characters
constexpr std::uint16_t kPlayerUsbVendor = 0x2E71;
constexpr std::uint16_t kPlayerUsbProduct = 0x4471;

// The chip maker's USB vendor id and the product ids of its earlier chips, which the legacy
// players enumerate with, in the order the clean-up looks for them.
constexpr std::uint16_t kChipUsbVendor = 0x3A9C;
constexpr std::uint16_t kEarlierChipProducts[] = {0x7100, 0x7110};

}  // namespace drvsweep
