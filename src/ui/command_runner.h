#pragma once
// The queue of player commands of a run: a replay file's commands wait for their step (and frame), the
// window's controls add commands for the next frame, and every command carried through is appended to
// the record file with the step and frame it met, so that replaying the record gives the same game.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/player_command.h"

namespace engine {
class Engine;
}

namespace ZORV {

class PlayerCommands {
public:
    PlayerCommands();
    ~PlayerCommands();
    PlayerCommands(const PlayerCommands&) = delete;
    PlayerCommands& operator=(const PlayerCommands&) = delete;

    // The runner the window's controls queue into (the one made last); null when none exists.
    static PlayerCommands* Active();

    // Commands due at their step, in order, after those already waiting.
    void Schedule(std::vector<PlayerCommand> commands);
    // A command of the window's controls: carried out at the start of the next frame.
    void Queue(PlayerCommand c);
    // Appends every command carried out from now on to `file` (emptied first); false with `why` when it
    // cannot be written.
    bool Record(const std::filesystem::path& file, std::string* why);

    // The frame driver calls this right before every Engine::Frame: the scheduled commands whose step
    // (and frame, when given) has come, in order, then the queued ones. Returns how many were run.
    int BeginFrame(engine::Engine& eng);

    struct Done {
        PlayerCommand command; // with the step and frame it was run at
        bool applied = false;
    };
    const std::vector<Done>& done() const { return done_; }
    size_t waiting() const { return scheduled_.size() - next_ + queued_.size(); }

private:
    void Run(PlayerCommand c, int64_t step, int64_t frame);
    std::vector<PlayerCommand> scheduled_;
    size_t next_ = 0;
    std::vector<PlayerCommand> queued_;
    std::vector<Done> done_;
    std::ofstream record_;
    PlayerCommands* previous_ = nullptr;
};

// Runs a command through the active runner (at the start of the next frame, recorded) or, without one,
// at once.
void SendPlayerCommand(PlayerCommand c);

} // namespace ZORV
