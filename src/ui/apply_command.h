#pragma once
// Carries out a player command with the checks the matching player action has: a drop of a card on a
// node, the tower panel's sell and upgrade buttons, the HUD's next-wave, speed and pause buttons.
#include <functional>
#include <string_view>

#include "ui/player_command.h"

namespace ZORV {

class BuildPlatform;
class UnitTower;

struct CommandTarget {
    BuildPlatform* platform = nullptr;
    int node = -1;
};

// A build platform of the tower manager by object name; null when there is none.
BuildPlatform* FindPlatform(std::string_view name);
// The platform and node a command names, or the platform cell under its point.
CommandTarget ResolveCommandTarget(const PlayerCommand& c);
// The tower standing on the target's node.
UnitTower* TowerAt(const CommandTarget& t);
// One of the two bases, by its unit name or its scene object's name: never sold by a command, and not
// counted among a side's towers.
bool IsBaseTower(const UnitTower* t);
// The cell has the full ring of neighbours a dropped tower needs (two rings for a factory).
bool NodeHasRoom(BuildPlatform* platform, int node, bool resource);

// Points a command at a platform node (by name when the tower manager knows the platform, else by the
// node's point), or at the node a tower stands on.
void SetCommandTarget(PlayerCommand& c, BuildPlatform* p, int node);
void SetCommandTarget(PlayerCommand& c, const UnitTower* t);

struct CommandHooks {
    CommandHooks() = delete;
    // What the level's UI does after a command was carried out or refused; empty: nothing. It runs in
    // replays as well, so a panel that follows the commands (the tower panel opens on a selected tower and
    // closes after an upgrade or a sale) ends a replay as it ended the recorded game.
    static inline std::function<void(const PlayerCommand& c, bool applied)> after_command;
    // The HUD's own handling of its speed and pause buttons, installed by the HUD: a freeze keeps the
    // running speed to come back to, and the speed button relabels itself. Empty: the game control's plain
    // speeds.
    static inline std::function<void(bool fast)> speed;
    static inline std::function<void(bool pause)> pause;
};

// True when the action was carried out. Refusals show the player's message through
// GameControl::InvalidAction where the player would see one, and are logged otherwise.
bool ApplyCommand(const PlayerCommand& c);

} // namespace ZORV
