#pragma once
// A player's action at a physics step: what the window's controls produce, what a recording writes and
// what a replay reads back, one JSON object per line, e.g.
//   {"step":120,"action":"card","hand":"right","card":0,"platform":"Field","node":7}
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace ZORV {

// Select is the click on a tower (or, without a target, on open ground): the selection and its range
// ring are part of the scene state, so a recording keeps them too.
// Press is a named button of a panel or screen (see UIActions). SwitchMap flies the view to the other
// map: which map is on view decides what the game reports and where a touch drag puts the tower, so it is
// a command, while pans and zooms are not. Perk buys a research item of the scene's perk list by its
// catalogue id. TargetMode is the tower panel's target-priority button. Card is the drop of a card from a
// hand; Place plays the card of a prototype, wherever it sits in its hand.
enum class CommandAction {
    Place, Sell, Upgrade, NextWave, Speed, Pause, Select, Press, SwitchMap, Perk, TargetMode, Card
};

struct PlayerCommand {
    int64_t step = 0;
    // The frame it was applied at. A recording writes it so that its replay meets the very frame even when
    // several frames share a physics step; -1 when a file gives the step alone.
    int64_t frame = -1;
    CommandAction action = CommandAction::NextWave;
    int prototype = -1;                // place: index into the tower manager's buildable list
    std::string platform;              // place, sell, upgrade, select: a build platform's object name and
    int node = -1;                     // its node id, or
    std::optional<engine::Vec3> point; // a world point over a platform cell
    bool fast = false;                 // speed: fast, else normal
    bool pause = false;                // pause: on, else back to the normal speed
    std::string button;                // press: the button's action name
    int perk = -1;                     // perk: the perk's catalogue id
    int option = 0;                    // upgrade: which of the panel's upgrade buttons (0 when absent)
    int mode = 0;                      // target_mode: the priority the tower gets, 0..4
    bool rightHand = false;            // card: the tower hand, else the attack hand
    int card = -1;                     // card: the card id (the prototype's index), or
    int slot = -1;                     // its hand slot: 1 ... the hand size, left to right
    bool cancel = false;               // card: the drag was called off (no target, no message)
    bool take = false;                 // card: the press that takes the card up (no target)

    bool operator==(const PlayerCommand&) const = default;
};

const char* ActionName(CommandAction a);

// One line of a command file; false with the reason in `why`.
bool ParseCommand(std::string_view line, PlayerCommand& out, std::string& why);
// The same form ParseCommand reads.
std::string FormatCommand(const PlayerCommand& c);

struct CommandFile {
    std::vector<PlayerCommand> commands;
    std::vector<int> lines; // 1-based line of each command
    std::string error;      // "line N: why" for the first bad line; no commands then
};
// Blank lines are skipped. Steps (and frames, where given) never go backwards.
CommandFile ParseCommands(std::string_view text);
CommandFile LoadCommands(const std::filesystem::path& file);
// The names a file uses, against the loaded scene: every platform named must be one of the tower
// manager's, with the node. "" when all are known, else "line N: why".
std::string CheckCommandsAgainstScene(const CommandFile& file);

} // namespace ZORV
