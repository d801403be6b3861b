#pragma once
// The level scene as the level benchmarks start it: game components registered, the level loaded and
// played past its start countdown, then (when asked) the tower panel open on the player's base.
#include <filesystem>
#include <string>

namespace engine {
class Engine;
struct EngineOptions;
} // namespace engine

namespace bench {

// The repository's data folder.
std::filesystem::path DataDir();
engine::EngineOptions LevelOptions();

// Registers the game's components on `eng`, loads "Level" at `level` and runs 200 frames, past the
// level-start countdown (the hands dealt). Empty on success, else why not.
std::string StartLevel(engine::Engine& eng, int level);

// Opens the tower panel with its buttons on the player's base and runs 30 frames past its fade-in (building
// needs a card of the hand, which the seed decides). Empty on success, else why not.
std::string OpenPanelOnBase(engine::Engine& eng);

} // namespace bench
