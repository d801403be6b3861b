#pragma once
// Scripted input for headless runs: JSON lines, each {"frame": N, "type": "pointer_down", "x": .., "y": ..,
// "button": 0, "key": "Space", "finger": 0, "scroll": 1}. Types: pointer_move, pointer_down, pointer_up,
// scroll, key_down, key_up, touch_down, touch_move, touch_up, focus_lost, focus_gained, quit.
#include <string>
#include <vector>

#include "platform/engine/input.h"

namespace engine {

class Engine;

class InputScript {
public:
    // Bad lines are reported with their line number and skipped.
    bool LoadFile(const std::string& path);
    void LoadText(const std::string& text, const std::string& source = "input");
    // Queues on `eng` the events of the frame about to run (frames count from 1).
    void Feed(Engine& eng);
    size_t size() const { return events_.size(); }
    bool finished() const { return next_ >= events_.size(); }

private:
    struct Timed {
        long long frame;
        InputEvent event;
    };
    std::vector<Timed> events_;
    size_t next_ = 0;
};

Key KeyFromName(const std::string& name);

} // namespace engine
