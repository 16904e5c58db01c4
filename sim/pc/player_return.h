#pragma once
// The end of a program's run on a player image that is saved for the next one.
#include "sim/pc/virtual_clock.h"
#include "sim/player/player.h"

namespace sim {

// Lets the time pass that the player needs to come back on the bus on its own (the restart
// after a chip reset, which ends a format on Windows 98; the boot of a recovery image). A
// player saved half-way would stay off the bus in the next run, whose search loop lets no
// virtual time pass, and never be found.
void LetPlayerReturn(VirtualClock& clock, const Player& player);

}  // namespace sim
