/*
 * Turns a text script into input events and feeds them to SDL's queue frame by frame. Parsing is
 * all or nothing: each line is checked in full, and the first bad one empties the event list and
 * leaves only the error text. An accepted script holds its events in non-decreasing frame order,
 * and the pushing side depends on that, because it only walks forward with an index that the
 * caller keeps between frames.
 */
#include "platform/sdl/sdl_input_script.h"

#include <SDL.h>

#include <cmath>
#include <sstream>

#include "platform/services/prefs.h"

namespace engine {

namespace {

constexpr int kMaxFingers = 10;
// 1 << 20 is 1048576 bytes, the size limit handed to the file reader.
constexpr size_t kMaxScriptBytes = 1 << 20;

// Reads the line token by token and stops at the first mismatch. On false, `why` holds the reason
// and `out` may be half filled, so the caller must drop it. "at frame 12: finger down 0 0.5 0.25"
// gives frame 12, FingerDown, finger 0, x 0.5, y 0.25.
bool ParseLine(const std::string& line, ScriptedEvent& out, std::string& why) {
    std::istringstream in(line);
    std::string at, frameWord, colon;
    long long frame = -1;
    if (!(in >> at >> frameWord >> frame) || at != "at" || frameWord != "frame") {
        why = "expected \"at frame N: EVENT\"";
        return false;
    }
    if (frame < 1) {
        why = "frames count from 1";
        return false;
    }
    char c = 0;
    // Reading the number stops at the first character that is not a digit, so "12:" and "12 :"
    // both leave the colon to be read here.
    if (!(in >> c) || c != ':') {
        why = "expected ':' after the frame number";
        return false;
    }
    std::string name;
    in >> name;
    using K = ScriptedEvent::Kind;
    static const std::pair<const char*, K> plain[] = {
        {"background", K::Background}, {"foreground", K::Foreground},    {"low_memory", K::LowMemory},
        {"terminating", K::Terminating}, {"focus_lost", K::FocusLost}, {"focus_gained", K::FocusGained},
        {"quit", K::Quit}};
    out.frame = frame;
    bool known = false;
    for (const auto& [n, k] : plain) {
        if (name == n) {
            out.kind = k;
            known = true;
        }
    }
    if (!known && name == "finger") {
        std::string phase;
        in >> phase;
        if (phase == "down") {
            out.kind = K::FingerDown;
        } else if (phase == "move") {
            out.kind = K::FingerMove;
        } else if (phase == "up") {
            out.kind = K::FingerUp;
        } else {
            why = "a finger goes down, move or up, not \"" + phase + "\"";
            return false;
        }
        if (!(in >> out.finger >> out.x >> out.y)) {
            why = "a finger event needs ID X Y";
            return false;
        }
        if (out.finger < 0 || out.finger >= kMaxFingers) {
            why = "finger ID out of 0.." + std::to_string(kMaxFingers - 1);
            return false;
        }
        // A NaN fails every comparison and would pass the range tests alone, so finiteness is
        // asked for separately. Both ends, 0 and 1, are allowed.
        if (!(std::isfinite(out.x) && std::isfinite(out.y)) || out.x < 0 || out.x > 1 || out.y < 0 ||
            out.y > 1) {
            why = "finger coordinates run from 0 to 1";
            return false;
        }
        known = true;
    }
    // A line with nothing after the colon ends here too, with an empty name in the message.
    if (!known) {
        why = "unknown event \"" + name + "\"";
        return false;
    }
    // Nothing may follow a complete event, not even a remark: "at frame 3: quit # done" is refused
    // because of the "#".
    if (std::string rest; in >> rest) {
        why = "unexpected \"" + rest + "\" at the end";
        return false;
    }
    return true;
}

} // namespace

SdlInputScript ParseSdlInputScript(const std::string& text) {
    SdlInputScript s;
    std::istringstream in(text);
    std::string line;
    // Skipped lines are counted as well, so the number in an error matches what a text editor
    // shows.
    for (int n = 1; std::getline(in, line); ++n) {
        // getline leaves the '\r' of a Windows line end in place; without this, a blank line would
        // hold one character and be parsed as an event.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        ScriptedEvent e;
        std::string why;
        if (!ParseLine(line, e, why)) {
            s.events.clear();
            s.error = "line " + std::to_string(n) + ": " + why;
            return s;
        }
        // Equal frames are fine and keep their written order. A smaller frame is refused because
        // PushScriptedEvents stops at the first event that lies in the future.
        if (!s.events.empty() && e.frame < s.events.back().frame) {
            s.events.clear();
            s.error = "line " + std::to_string(n) + ": frames never go backwards";
            return s;
        }
        s.events.push_back(e);
    }
    return s;
}

// A file that cannot be read is reported through the same `error` field as a bad line, but without
// a line number, so callers have one place to check.
SdlInputScript LoadSdlInputScript(const std::string& file) {
    std::string text, why;
    if (!ReadSmallRegularFile(file, kMaxScriptBytes, text, why)) {
        SdlInputScript s;
        s.error = why.empty() ? "cannot be read" : why;
        return s;
    }
    return ParseSdlInputScript(text);
}

void PushScriptedEvents(const SdlInputScript& script, long long frame, size_t& next, uint32_t windowId) {
    using K = ScriptedEvent::Kind;
    // The test is <= rather than ==, so events of a skipped frame are still delivered: with events
    // at frames 3 and 5, a first call for frame 6 pushes both.
    for (; next < script.events.size() && script.events[next].frame <= frame; ++next) {
        const ScriptedEvent& s = script.events[next];
        SDL_Event ev{};
        switch (s.kind) {
        case K::Background:
            ev.type = SDL_APP_WILLENTERBACKGROUND;
            break;
        case K::Foreground:
            ev.type = SDL_APP_DIDENTERFOREGROUND;
            break;
        case K::LowMemory:
            ev.type = SDL_APP_LOWMEMORY;
            break;
        case K::Terminating:
            ev.type = SDL_APP_TERMINATING;
            break;
        case K::Quit:
            ev.type = SDL_QUIT;
            break;
        // Focus changes are subtypes of one SDL window event, so the kind goes into window.event
        // and the type stays the same.
        case K::FocusLost:
        case K::FocusGained:
            ev.type = SDL_WINDOWEVENT;
            ev.window.windowID = windowId;
            ev.window.event = s.kind == K::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case K::FingerDown:
        case K::FingerMove:
        case K::FingerUp:
            ev.type = s.kind == K::FingerDown ? SDL_FINGERDOWN : s.kind == K::FingerUp ? SDL_FINGERUP : SDL_FINGERMOTION;
            // A device number no real touch screen has, so scripted fingers never mix with real ones.
            ev.tfinger.touchId = 0x5c417;
            ev.tfinger.fingerId = s.finger;
            ev.tfinger.x = s.x;
            ev.tfinger.y = s.y;
            ev.tfinger.pressure = s.kind == K::FingerUp ? 0.f : 1.f;
            ev.tfinger.windowID = windowId;
            break;
        }
        ev.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&ev);
    }
}

} // namespace engine
