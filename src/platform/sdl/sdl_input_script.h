#pragma once
// A test's hand on a running window: lines "at frame N: EVENT" pushed into SDL's own event queue at the
// start of frame N, so they travel the very path a phone's events take. Only these events exist:
//   background, foreground, low_memory, terminating, focus_lost, focus_gained, quit,
//   finger down|move|up ID X Y   (ID a small whole number; X, Y from 0 to 1, from the top-left corner)
// Blank lines and lines starting with '#' are skipped; any other line is refused with its number.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ScriptedEvent {
    enum class Kind {
        Background,
        Foreground,
        LowMemory,
        Terminating,
        FocusLost,
        FocusGained,
        Quit,
        FingerDown,
        FingerMove,
        FingerUp
    };
    long long frame = 0;
    Kind kind = Kind::Quit;
    int finger = 0;
    float x = 0, y = 0;
};

struct SdlInputScript {
    std::vector<ScriptedEvent> events; // in frame order
    std::string error;                 // "line N: why" of the first bad line; no events then
};

SdlInputScript ParseSdlInputScript(const std::string& text);
SdlInputScript LoadSdlInputScript(const std::string& file);

// Pushes the events of `frame` with SDL_PushEvent; `next` is the index of the first event not yet pushed.
void PushScriptedEvents(const SdlInputScript& script, long long frame, size_t& next, uint32_t windowId);

} // namespace engine
