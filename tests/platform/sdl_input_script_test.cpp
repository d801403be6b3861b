// The test input channel of a window: only the listed events pass and every bad line is refused with its
// number. (That pushed events reach a running game at their frame is shown by the window tests.)
#include <gtest/gtest.h>

#include "platform/sdl/sdl_input_script.h"

namespace {

using engine::ScriptedEvent;

TEST(SdlInputScript, ReadsEveryListedEvent) {
    // Besides the events, the script holds a comment, a blank line, two events on one frame and a
    // line ending in CR LF. None of these may cause an error or add an event.
    const engine::SdlInputScript s = engine::ParseSdlInputScript(
        "# a phone's day\n"
        "at frame 1: background\n"
        "\n"
        "at frame 2: foreground\n"
        "at frame 2: low_memory\n"
        "at frame 3: terminating\n"
        "at frame 4: focus_lost\n"
        "at frame 4: focus_gained\n"
        "at frame 5: finger down 1 0.25 0.75\n"
        "at frame 6: finger move 1 0.5 1\n"
        "at frame 7: finger up 1 0 0\r\n"
        "at frame 9: quit\n");
    ASSERT_EQ(s.error, "");
    using K = ScriptedEvent::Kind;
    const std::vector<K> kinds = {K::Background, K::Foreground, K::LowMemory,  K::Terminating,
                                  K::FocusLost,  K::FocusGained, K::FingerDown, K::FingerMove,
                                  K::FingerUp,   K::Quit};
    ASSERT_EQ(s.events.size(), kinds.size());
    // Events come out in script order, including those that share a frame.
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(s.events[i].kind, kinds[i]) << i;
    }
    // Index 6 is "finger down 1 0.25 0.75": the ID first, then x and y.
    EXPECT_EQ(s.events[6].finger, 1);
    EXPECT_FLOAT_EQ(s.events[6].x, 0.25f);
    EXPECT_FLOAT_EQ(s.events[6].y, 0.75f);
    EXPECT_EQ(s.events[9].frame, 9);
}

TEST(SdlInputScript, RefusesBadLinesWithTheirNumber) {
    // The second field is only a part of the expected message. Note the two kinds of bad
    // coordinate: 1.5 is a number out of range, while "nan" is refused as not being a number at
    // all.
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"at frame 0: quit", "frames count from 1"},
        {"at frame x: quit", "expected \"at frame N: EVENT\""},
        {"frame 3: quit", "expected \"at frame N: EVENT\""},
        {"at frame 3 quit", "expected ':'"},
        {"at frame 3: explode", "unknown event \"explode\""},
        {"at frame 3: key_down Escape", "unknown event \"key_down\""},
        {"at frame 3: finger tap 0 0.5 0.5", "a finger goes down, move or up"},
        {"at frame 3: finger down 0 0.5", "a finger event needs ID X Y"},
        {"at frame 3: finger down 11 0.5 0.5", "finger ID out of"},
        {"at frame 3: finger down 0 1.5 0.5", "finger coordinates run from 0 to 1"},
        {"at frame 3: finger down 0 nan 0.5", "a finger event needs ID X Y"},
        {"at frame 3: quit now", "unexpected \"now\""},
    };
    for (const Case& c : cases) {
        const engine::SdlInputScript s = engine::ParseSdlInputScript(std::string("at frame 1: quit\n") + c.line);
        EXPECT_TRUE(s.events.empty()) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(s.error.rfind("line 2: ", 0), 0u) << c.line << " -> " << s.error;
        EXPECT_NE(s.error.find(c.why), std::string::npos) << c.line << " -> " << s.error;
    }
    // A frame may repeat, as in the test above, but not decrease: 5 followed by 4 is refused.
    EXPECT_NE(engine::ParseSdlInputScript("at frame 5: quit\nat frame 4: quit").error.find("backwards"),
              std::string::npos);
    // An unreadable file is reported through the same error field as a bad line.
    EXPECT_NE(engine::LoadSdlInputScript("/no/such/script").error, "");
}

} // namespace
