#pragma once
// The input snapshot of a frame. A backend (window or script) feeds events; the engine applies the events
// due for a frame before its callbacks run, so game code sees one consistent picture per frame.
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class Key {
    Unknown,
    Escape,
    Space,
    Enter,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    S,
    W,
    Q,
    E,
    F,
    P,
    R,
    Plus,
    Minus,
    F1,
    F11,
    Num1,
    Num2,
    Num3,
    LeftAlt,
    LeftShift,
    LeftCtrl,
    Count
};

enum class InputEventType {
    PointerMove,
    PointerDown,
    PointerUp,
    Scroll,
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    FocusLost,
    FocusGained,
    Quit,
    Text
};

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    Vec2 pos;       // screen pixels, origin bottom-left as cameras expect
    int button = 0; // 0 primary, 1 secondary, 2 middle
    Key key = Key::Unknown;
    int finger = 0;
    float scroll = 0;
    std::string text; // Text: typed characters, UTF-8 (a backend's text-input event)
};

enum class TouchPhase { Began, Moved, Stationary, Ended };
struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Applies a frame's events; "down" and "up" flags last for that frame only.
    void BeginFrame(const std::vector<InputEvent>& events);

    Vec2 mousePosition() const { return pointer_; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
    float scrollDelta() const { return scroll_; }
    bool GetKey(Key k) const { return keys_[int(k)]; }
    bool GetKeyDown(Key k) const { return keysDown_[int(k)]; }
    bool GetKeyUp(Key k) const { return keysUp_[int(k)]; }
    // "Horizontal", "Vertical" (arrows or WASD, -1..1) and "Mouse ScrollWheel".
    float GetAxis(const std::string& name) const;
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[size_t(i)]; }
    // Characters typed this frame, UTF-8, in order; for the focused text input field.
    const std::string& typedText() const { return typed_; }
    bool focused() const { return focused_; }
    bool quitRequested() const { return quit_; }

    // Set by the widget toolkit for the current pointer position.
    bool pointerOverUI() const { return overUI_; }
    void SetPointerOverUI(bool v) { overUI_ = v; }

private:
    Vec2 pointer_;
    bool held_[3] = {}, down_[3] = {}, up_[3] = {};
    bool keys_[int(Key::Count)] = {}, keysDown_[int(Key::Count)] = {}, keysUp_[int(Key::Count)] = {};
    float scroll_ = 0;
    std::vector<Touch> touches_;
    std::string typed_;
    bool focused_ = true, quit_ = false, overUI_ = false;
};

} // namespace engine
