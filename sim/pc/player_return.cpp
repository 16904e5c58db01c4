/*
 * Advances the clock by the longer of the reset and boot delays, which covers both ways back.
 */
#include "sim/pc/player_return.h"

#include <algorithm>

namespace sim {

void LetPlayerReturn(VirtualClock& clock, const Player& player) {
    const PlayerConfig& config = player.Config();
    clock.AdvanceMs(std::max(config.resetDelayMs, config.bootDelayMs));
}

}  // namespace sim
