/*
 * Reads a script of JSON lines into timed input events and hands them to the engine frame by
 * frame. LoadFile passes the whole text to LoadText, which checks each line and keeps the accepted
 * events sorted by frame. Feed moves a cursor along that list and queues what is due. It aims at
 * the frame after the clock's current count, so it has to be called before that frame runs.
 */
#include "platform/engine/input_script.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

Key KeyFromName(const std::string& n) {
    static const std::pair<const char*, Key> names[] = {
        {"Escape", Key::Escape}, {"Space", Key::Space}, {"Enter", Key::Enter}, {"Tab", Key::Tab},
        {"Backspace", Key::Backspace}, {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up},
        {"Down", Key::Down}, {"A", Key::A}, {"D", Key::D}, {"S", Key::S}, {"W", Key::W}, {"Q", Key::Q},
        {"E", Key::E}, {"F", Key::F}, {"P", Key::P}, {"R", Key::R}, {"Plus", Key::Plus}, {"Minus", Key::Minus},
        {"F1", Key::F1}, {"F11", Key::F11}, {"1", Key::Num1}, {"2", Key::Num2}, {"3", Key::Num3},
        {"LeftAlt", Key::LeftAlt}, {"LeftShift", Key::LeftShift}, {"LeftCtrl", Key::LeftCtrl}};
    for (auto& [name, k] : names) {
        if (n == name) {
            return k;
        }
    }
    // Unknown doubles as the failure result, on which LoadText rejects the line. The match is
    // exact, so "space" does not find "Space".
    return Key::Unknown;
}

bool InputScript::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        LogError("input script ", path, " cannot be read");
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    LoadText(s.str(), path);
    // True means only that the file could be opened; lines that were skipped show up in the log
    // alone.
    return true;
}

void InputScript::LoadText(const std::string& text, const std::string& source) {
    static const std::pair<const char*, InputEventType> types[] = {
        {"pointer_move", InputEventType::PointerMove}, {"pointer_down", InputEventType::PointerDown},
        {"pointer_up", InputEventType::PointerUp},     {"scroll", InputEventType::Scroll},
        {"key_down", InputEventType::KeyDown},         {"key_up", InputEventType::KeyUp},
        {"touch_down", InputEventType::TouchDown},     {"touch_move", InputEventType::TouchMove},
        {"touch_up", InputEventType::TouchUp},         {"focus_lost", InputEventType::FocusLost},
        {"focus_gained", InputEventType::FocusGained}, {"quit", InputEventType::Quit}};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        auto bad = [&](const std::string& why) { LogWarning(source, ":", number, ": ", why, "; line skipped"); };
        // With exceptions turned off, a malformed line yields a discarded value that the next test
        // catches, and the loop goes on to the following line.
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            bad("not a JSON object");
            continue;
        }
        // The number must be written as an integer: 5 passes, 5.0 and "5" do not.
        if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long long>() < 1) {
            bad("needs a \"frame\" number >= 1");
            continue;
        }
        Timed t{j["frame"].get<long long>(), {}};
        std::string type = j.value("type", std::string());
        auto it = std::find_if(std::begin(types), std::end(types), [&](auto& p) { return type == p.first; });
        if (it == std::end(types)) {
            bad("unknown type \"" + type + "\"");
            continue;
        }
        t.event.type = it->second;
        t.event.pos = {j.value("x", 0.0f), j.value("y", 0.0f)};
        t.event.button = j.value("button", 0);
        t.event.finger = j.value("finger", 0);
        t.event.scroll = j.value("scroll", 0.0f);
        // The name is checked only when the line has one, since pointer, scroll and touch lines
        // need no key.
        if (j.contains("key")) {
            t.event.key = KeyFromName(j.value("key", std::string()));
            if (t.event.key == Key::Unknown) {
                bad("unknown key");
                continue;
            }
        }
        events_.push_back(t);
    }
    // The sort is stable, so events of one frame keep their file order and a press written before
    // its release stays before it. Load everything before the first Feed: next_ is an index into
    // this list, and a later sort could move events across it.
    std::stable_sort(events_.begin(), events_.end(), [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
}

void InputScript::Feed(Engine& eng) {
    long long frame = eng.world().clock().frameCount() + 1;
    // With a frame count of 4 this queues everything up to frame 5. The comparison also takes
    // events of earlier frames not yet queued, so a skipped Feed delays them but does not lose
    // them.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        eng.QueueInput(events_[next_].event);
        ++next_;
    }
}

} // namespace engine
