#pragma once
// A press of the HUD that changes the game goes out as a player command: queued for the next frame when a
// command runner is recording or replaying, carried out at once otherwise.
#include "ui/player_command.h"

namespace ZORV {

void SendCommand(PlayerCommand c);

} // namespace ZORV
