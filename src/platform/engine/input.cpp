/*
 * Turns a frame's ordered list of events into the state that game code polls. BeginFrame first
 * clears what lasts one frame (down and up flags, scroll, typed text, ended touches) and then
 * applies the events in order. Held buttons and keys, the pointer and live touches carry over from
 * the call before. GetAxis computes its answer from that state, so it reflects the events of the
 * latest BeginFrame.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    std::fill(std::begin(keysDown_), std::end(keysDown_), false);
    std::fill(std::begin(keysUp_), std::end(keysUp_), false);
    scroll_ = 0;
    typed_.clear();
    // Ended touches leave; the rest become stationary until they move again.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    for (const auto& e : events) {
        switch (e.type) {
        case InputEventType::PointerMove:
            pointer_ = e.pos;
            break;
        case InputEventType::PointerDown:
            pointer_ = e.pos;
            if (e.button >= 0 && e.button < 3) {
                // A press and release within one frame leave both the down and up flags set and
                // the held flag false, so a click shorter than a frame is still seen.
                down_[e.button] = held_[e.button] = true;
            }
            break;
        case InputEventType::PointerUp:
            pointer_ = e.pos;
            if (e.button >= 0 && e.button < 3) {
                up_[e.button] = true;
                held_[e.button] = false;
            }
            break;
        case InputEventType::Scroll:
            scroll_ += e.scroll;
            break;
        case InputEventType::KeyDown:
            // A KeyDown for a key that is already held, as key repeat sends, raises no second down
            // flag.
            if (!keys_[int(e.key)]) {
                keysDown_[int(e.key)] = true;
            }
            keys_[int(e.key)] = true;
            break;
        case InputEventType::KeyUp:
            keys_[int(e.key)] = false;
            keysUp_[int(e.key)] = true;
            break;
        case InputEventType::TouchDown:
            touches_.push_back({e.finger, e.pos, {}, TouchPhase::Began});
            // On a phone the pointer is where the first finger is (code that reads only the pointer
            // still follows a touch drag); the buttons stay the mouse's.
            if (e.finger == 0) {
                pointer_ = e.pos;
            }
            break;
        case InputEventType::TouchMove:
            for (auto& t : touches_) {
                if (t.fingerId == e.finger) {
                    pointer_ = e.finger == 0 ? e.pos : pointer_;
                    t.deltaPosition = e.pos - t.position;
                    t.position = e.pos;
                    // A touch that begins and moves in the same frame stays Began, so code waiting
                    // for the start of a touch does not miss it.
                    if (t.phase != TouchPhase::Began) {
                        t.phase = TouchPhase::Moved;
                    }
                }
            }
            break;
        case InputEventType::TouchUp:
            for (auto& t : touches_) {
                if (t.fingerId == e.finger) {
                    pointer_ = e.finger == 0 ? e.pos : pointer_;
                    t.position = e.pos;
                    // The touch stays in the list for the rest of this frame so that Ended can be
                    // read; the next BeginFrame removes it.
                    t.phase = TouchPhase::Ended;
                }
            }
            break;
        case InputEventType::FocusLost:
            focused_ = false;
            // Keys released while unfocused never arrive; drop them so nothing sticks.
            std::fill(std::begin(keys_), std::end(keys_), false);
            // Dropping held state raises no up flag, so code that tracks a drag has to read the
            // held state as well as the release.
            std::fill(std::begin(held_), std::end(held_), false);
            break;
        case InputEventType::FocusGained:
            focused_ = true;
            break;
        case InputEventType::Quit:
            // Stays set from here on: BeginFrame does not clear it.
            quit_ = true;
            break;
        case InputEventType::Text:
            typed_ += e.text;
            break;
        }
    }
}

float Input::GetAxis(const std::string& name) const {
    auto axis = [&](Key neg1, Key neg2, Key pos1, Key pos2) {
        // Opposite directions cancel: Left with D gives -1 + 1 = 0. Two keys for the same
        // direction count once, so Left with A is still -1.
        float v = 0;
        if (keys_[int(neg1)] || keys_[int(neg2)]) {
            v -= 1;
        }
        if (keys_[int(pos1)] || keys_[int(pos2)]) {
            v += 1;
        }
        return v;
    };
    if (name == "Horizontal") {
        return axis(Key::Left, Key::A, Key::Right, Key::D);
    }
    if (name == "Vertical") {
        return axis(Key::Down, Key::S, Key::Up, Key::W);
    }
    if (name == "Mouse ScrollWheel") {
        return scroll_;
    }
    // An unknown axis name reads as an axis at rest, without a warning.
    return 0;
}

} // namespace engine
