/*
 * Holds player commands until a frame starts, runs them through ApplyCommand and keeps the
 * outcome. BeginFrame draws on two lists, scheduled_, with next_ marking the first command not yet
 * run, and queued_; both end in Run, which records, logs and stores each command.
 * SendPlayerCommand reaches the active runner through g_active.
 */
#include "ui/command_runner.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "ui/apply_command.h"

namespace ZORV {

namespace {
PlayerCommands* g_active = nullptr;
}

PlayerCommands::PlayerCommands() : previous_(g_active) {
    g_active = this;
}

PlayerCommands::~PlayerCommands() {
    if (g_active == this) {
        g_active = previous_;
    }
}

PlayerCommands* PlayerCommands::Active() {
    return g_active;
}

void PlayerCommands::Schedule(std::vector<PlayerCommand> commands) {
    // Drops the commands already run, so that next_ can restart at 0; the new ones are appended
    // without sorting.
    scheduled_.erase(scheduled_.begin(), scheduled_.begin() + std::ptrdiff_t(next_));
    next_ = 0;
    for (PlayerCommand& c : commands) {
        scheduled_.push_back(std::move(c));
    }
}

void PlayerCommands::Queue(PlayerCommand c) {
    queued_.push_back(std::move(c));
}

bool PlayerCommands::Record(const std::filesystem::path& file, std::string* why) {
    record_.close();
    record_.clear();
    record_.open(file, std::ios::binary | std::ios::trunc);
    if (!record_) {
        if (why) {
            *why = "cannot write " + file.string();
        }
        return false;
    }
    return true;
}

int PlayerCommands::BeginFrame(engine::Engine& eng) {
    const engine::Clock& clock = eng.world().clock();
    const int64_t step = clock.fixedStepCount(), frame = clock.frameCount();
    int n = 0;
    // File order holds: a command not yet due keeps every later one waiting.
    while (next_ < scheduled_.size() && scheduled_[next_].step <= step &&
           (scheduled_[next_].frame < 0 || scheduled_[next_].frame <= frame)) {
        Run(std::move(scheduled_[next_++]), step, frame);
        ++n;
    }
    if (next_ == scheduled_.size()) {
        scheduled_.clear();
        next_ = 0;
    }
    // A command may queue another; that one waits for the next frame.
    std::vector<PlayerCommand> now;
    // The swap also keeps this loop off queued_, which Queue may grow while a command runs.
    now.swap(queued_);
    for (PlayerCommand& c : now) {
        Run(std::move(c), step, frame);
        ++n;
    }
    return n;
}

void PlayerCommands::Run(PlayerCommand c, int64_t step, int64_t frame) {
    // Overwrites the step and frame a file asked for with those the command really met, so the
    // record holds the true moment.
    c.step = step;
    c.frame = frame;
    const bool applied = ApplyCommand(c);
    // Refused commands are kept too: their messages are part of the game a replay must show again.
    if (record_.is_open()) {
        record_ << FormatCommand(c) << '\n';
        // Flushed line by line, so a crash leaves the commands up to then in the file.
        record_.flush();
    }
    engine::LogInfo("command ", FormatCommand(c), applied ? " applied" : " refused");
    done_.push_back(Done{std::move(c), applied});
}

void SendPlayerCommand(PlayerCommand c) {
    if (PlayerCommands* r = PlayerCommands::Active()) {
        r->Queue(std::move(c));
    } else {
        ApplyCommand(c);
    }
}

} // namespace ZORV
