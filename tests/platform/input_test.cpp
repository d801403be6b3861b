// Input snapshots and scripted input.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"

using namespace engine;

namespace {
// Key and finger keep their defaults; tests that need them set them on the returned event.
InputEvent Ev(InputEventType t, Vec2 pos = {}, int button = 0) {
    InputEvent e;
    e.type = t;
    e.pos = pos;
    e.button = button;
    return e;
}
} // namespace

TEST(InputSnapshot, DownAndUpLastOneFrameWhileHeldStays) {
    Input in;
    in.BeginFrame({Ev(InputEventType::PointerDown, {10, 20}, 0)});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{10, 20}));
    // An empty frame still matters: it clears the one-frame down flag while the button stays held.
    in.BeginFrame({});
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.BeginFrame({Ev(InputEventType::PointerUp, {11, 21}, 0)});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(InputSnapshot, AxesFromArrowsOrLettersAndFocusLossReleasesKeys) {
    Input in;
    InputEvent left = Ev(InputEventType::KeyDown);
    left.key = Key::A;
    InputEvent up = Ev(InputEventType::KeyDown);
    up.key = Key::Up;
    in.BeginFrame({left, up});
    // One letter key and one arrow key are pressed in the same frame, so both kinds of binding are
    // covered: A gives -1 and Up gives +1.
    EXPECT_EQ(in.GetAxis("Horizontal"), -1);
    EXPECT_EQ(in.GetAxis("Vertical"), 1);
    EXPECT_TRUE(in.GetKeyDown(Key::A));
    // No KeyUp is sent, so the focus event alone has to let go of both keys.
    in.BeginFrame({Ev(InputEventType::FocusLost)});
    EXPECT_FALSE(in.focused());
    EXPECT_EQ(in.GetAxis("Horizontal"), 0) << "a key released while unfocused must not stick";
}

TEST(InputSnapshot, TouchPhasesAdvance) {
    Input in;
    InputEvent d = Ev(InputEventType::TouchDown, {5, 5});
    d.finger = 3;
    in.BeginFrame({d});
    // GetTouch takes a position in the list of touches, not a finger number: finger 3 is found at
    // index 0.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    InputEvent m = Ev(InputEventType::TouchMove, {8, 9});
    m.finger = 3;
    in.BeginFrame({m});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The move from (5, 5) to (8, 9) gives (3, 4).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{3, 4}));
    InputEvent u = Ev(InputEventType::TouchUp, {8, 9});
    u.finger = 3;
    in.BeginFrame({u});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays visible for one frame so that it can be seen, and is dropped at the
    // next BeginFrame.
    in.BeginFrame({});
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputScript, ReplaysEventsOnTheirFramesAndSkipsBadLines) {
    Engine eng;
    InputScript script;
    script.LoadText(R"({"frame": 3, "type": "pointer_down", "x": 100, "y": 50}
not json
{"frame": 0, "type": "pointer_up"}
{"frame": 2, "type": "key_down", "key": "Space"}
{"frame": 4, "type": "key_down", "key": "NoSuchKey"}
{"frame": 5, "type": "teleport"}
)");
    // Just the press on frame 3 and the Space key on frame 2 are kept. They stand out of order in
    // the text, so replay must go by frame number and not by line order.
    EXPECT_EQ(script.size(), 2u);
    std::vector<bool> downs, spaces;
    for (int i = 0; i < 4; ++i) {
        // Feed comes before Frame so that the events belong to the frame about to run. Frames
        // count from 1: the press for frame 3 shows up at index 2.
        script.Feed(eng);
        eng.Frame();
        downs.push_back(eng.input().GetMouseButtonDown(0));
        spaces.push_back(eng.input().GetKeyDown(Key::Space));
    }
    EXPECT_EQ(downs, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(spaces, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(eng.input().mousePosition(), (Vec2{100, 50}));
    EXPECT_TRUE(script.finished());
}
