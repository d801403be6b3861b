// Rich-text parsing and line layout of labels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_text.h"

using namespace engine;

namespace {

// Turns marked-up strings into styled runs, arranges those runs into lines and compares both steps
// with results worked out by hand. ParseRichText yields runs with a style and line breaks, and
// LayoutText places them in a box using the installed text measurer. Small helpers reduce runs and
// layouts to strings, which keeps the case tables short. The measurer is shared by all layouts, so
// a test that replaces it has to put the default back. Positions inside a layout grow downward
// from the top of the box.
const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// Runs written compactly: text, size, bold, colour; a break is {"\n"}.
struct R {
    std::string text;
    float size = 14;
    bool bold = false;
    Color color = kWhite;
};

// A text of exactly "\n" becomes a run with no text and the break flag set. It keeps its style,
// because the size of a break is compared too.
std::vector<TextRun> Expand(const std::vector<R>& rs) {
    std::vector<TextRun> out;
    for (const R& r : rs) {
        bool br = r.text == "\n";
        out.push_back({br ? "" : r.text, {r.size, r.color, r.bold}, br});
    }
    return out;
}

// Flattens runs into one string, so a mismatch shows text and style side by side. The size is cut
// to a whole number, and colours are compared to the six decimals that std::to_string prints.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (const auto& r : runs) {
        s += r.lineBreak ? "[br " : "[" + r.text + " ";
        s += std::to_string(int(r.style.size)) + (r.style.bold ? " b" : "") + " " +
             std::to_string(r.style.color.r) + "," + std::to_string(r.style.color.g) + "," +
             std::to_string(r.style.color.b) + "," + std::to_string(r.style.color.a) + "]";
    }
    return s;
}

// A closing tag brings back the style around it: after the inner green, "c" is red again. Six
// colour digits mean full alpha, and with eight the last pair is the alpha, so 80 gives 128 / 255.
// A tag that is unknown, has a bad value or closes nothing stays in the text, and so does the
// closing tag of a rejected one. A tag left open holds to the end.
TEST(UiRichText, ParsesTagsNestingAndKeepsBadTagsAsText) {
    struct Case {
        const char* source;
        std::vector<R> expected;
    };
    const Case cases[] = {
        {"plain", {{"plain"}}},
        {"<b>Bold</b> rest", {{"Bold", 14, true}, {" rest"}}},
        {"<color=#00ff00ff><b>5</b></color> dmg", {{"5", 14, true, kGreen}, {" dmg"}}},
        {"<size=30><color=#ff0000ff>✖</color></size> Невозможно", {{"✖", 30, false, kRed}, {" Невозможно"}}},
        {"<color=#ff0000>a<color=#00ff00>b</color>c</color>",
         {{"a", 14, false, kRed}, {"b", 14, false, kGreen}, {"c", 14, false, kRed}}},
        {"<color=#ff000080>x</color>", {{"x", 14, false, {1, 0, 0, 128 / 255.0f}}}},
        {"a\nb", {{"a"}, {"\n"}, {"b"}}},
        {"<size=4>\n</size>x", {{"\n", 4}, {"x"}}},
        {"<foo>x", {{"<foo>x"}}},
        {"</b>x", {{"</b>x"}}},
        {"<size=abc>x</size>", {{"<size=abc>x</size>"}}},
        {"<color=#12>x", {{"<color=#12>x"}}},
        {"<b>open", {{"open", 14, true}}},
        {"2 < 3 <b>ok</b>", {{"2 < 3 "}, {"ok", 14, true}}},
        {"a <<b>b</b>", {{"a <"}, {"b", 14, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The base style equals the default field values of R, so the table only spells out what a
        // tag changes.
        auto runs = ParseRichText(c.source, {14, kWhite, false});
        EXPECT_EQ(Describe(runs), Describe(Expand(c.expected)));
    }
}

TEST(UiRichText, PlainModeKeepsTags) {
    auto runs = ParseRichText("<b>x</b>", {14, kWhite, false}, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].style.bold);
}

TEST(UiText, CountsCodePointsNotBytes) {
    EXPECT_EQ(Utf8Length("Привет"), 6u);
    EXPECT_EQ(Utf8Length("a✖b"), 3u);
    EXPECT_EQ(Utf8Length(std::string("\xD0", 1)), 1u); // a cut sequence still counts once
    ApproxTextMeasurer m;
    // "Привет" takes 12 bytes and "Hello!" 6, but both are 6 code points and so equally wide.
    EXPECT_FLOAT_EQ(m.Measure("Привет", 10, false).x, m.Measure("Hello!", 10, false).x);
    EXPECT_GT(m.Measure("Hello", 10, true).x, m.Measure("Hello", 10, false).x);
}

// Joins runs that share the same y into one string per line. It relies on runs coming in reading
// order and on y never being the starting value of -1, which holds for the top-aligned layouts it
// is used on.
std::vector<std::string> Lines(const TextLayout& l) {
    std::vector<std::string> out;
    float y = -1;
    for (const auto& r : l.runs) {
        if (r.y != y) {
            out.emplace_back();
            y = r.y;
        }
        out.back() += r.text;
    }
    return out;
}

// The default measurer makes a size-10 code point 5 pixels wide, so widths below are easy to follow.
TEST(UiTextLayout, WrapsAtSpacesAndCutsLongWordsByCodePoint) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 40, {"aaa bbb", "ccc"}},       {"aaa bbb ccc", 100, {"aaa bbb ccc"}},
        {"abcdefghij", 20, {"abcd", "efgh", "ij"}},    {"привет мир", 15, {"при", "вет", "мир"}},
        {"one\ntwo three", 100, {"one", "two three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto runs = ParseRichText(c.text, {10, kWhite, false});
        TextLayout l = LayoutText(runs, c.width, 100, int(UITextAlign::UpperLeft), true);
        EXPECT_EQ(Lines(l), c.lines);
        for (const auto& r : l.runs) {
            EXPECT_LE(r.x + r.width, c.width + 0.01f) << r.text;
        }
    }
}

// Free room is 40 - 15 = 25 across and 100 - 12 = 88 down. Centring takes half of each, 12.5 and
// 44, and the lower right takes all of it.
TEST(UiTextLayout, AlignsLinesInTheBox) {
    auto runs = ParseRichText("abc", {10, kWhite, false}); // 15 x 12
    struct Case {
        UITextAlign align;
        float x, y;
    };
    const Case cases[] = {{UITextAlign::UpperLeft, 0, 0},
                          {UITextAlign::MiddleCenter, 12.5f, 44},
                          {UITextAlign::LowerRight, 25, 88},
                          {UITextAlign::UpperCenter, 12.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.align));
        TextLayout l = LayoutText(runs, 40, 100, int(c.align), true);
        ASSERT_EQ(l.runs.size(), 1u);
        EXPECT_FLOAT_EQ(l.runs[0].x, c.x);
        EXPECT_FLOAT_EQ(l.runs[0].y, c.y);
    }
}

// "a" is 5 wide and "B" at size 20 is 10, so "c" starts at 15. A line is 1.2 times its largest
// size: 24 for the first and 12 for the second, 36 together. The break makes a new line but no run
// of its own.
TEST(UiTextLayout, LineHeightFollowsLargestSizeAndStylesStaySeparate) {
    auto runs = ParseRichText("a<size=20>B</size>c\nd", {10, kWhite, false});
    TextLayout l = LayoutText(runs, 200, 0, 0, false);
    ASSERT_EQ(l.runs.size(), 4u);
    EXPECT_EQ(l.runs[1].text, "B");
    EXPECT_FLOAT_EQ(l.runs[1].x, 5);
    EXPECT_FLOAT_EQ(l.runs[2].x, 15);
    EXPECT_FLOAT_EQ(l.runs[0].height, 24); // the line is as high as its 20-pixel letter
    EXPECT_FLOAT_EQ(l.runs[3].y, 24);
    EXPECT_FLOAT_EQ(l.height, 36);
    EXPECT_EQ(l.lineCount, 2);
}

// Counts bytes and uses the full size as width, so "ab" at size 10 is 20 wide, against 10 with the
// default measurer.
struct FixedMeasurer : TextMeasurer {
    Vec2 Measure(std::string_view utf8, float size, bool) const override {
        return {float(utf8.size()) * size, size};
    }
};

TEST(UiTextLayout, UsesTheInstalledMeasurer) {
    FixedMeasurer fixed;
    SetTextMeasurer(&fixed);
    TextLayout l = LayoutText(ParseRichText("ab", {10, kWhite, false}), 100, 0, 0, false);
    // Only a pointer to the local measurer was installed, so it is taken out before that object
    // goes away. Null brings back the default, which the last check confirms.
    SetTextMeasurer(nullptr);
    EXPECT_FLOAT_EQ(l.width, 20);
    EXPECT_FLOAT_EQ(LayoutText(ParseRichText("ab", {10, kWhite, false}), 100, 0, 0, false).width, 10);
}

} // namespace
