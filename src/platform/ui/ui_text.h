#pragma once
// Rich text of labels: the tags <b>, <size=N>, <color=#rrggbb> / <color=#rrggbbaa> (and their closing
// tags) and line breaks. A tag that is not understood stays in the text as written, so a typo shows up on
// screen instead of eating the rest of the label.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/camera.h"
#include "platform/engine/math.h"

namespace engine {

struct TextStyle {
    float size = 14;
    Color color{1, 1, 1, 1};
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

// A stretch of text in one style; `lineBreak` runs carry no text and end a line.
struct TextRun {
    std::string text;
    TextStyle style;
    bool lineBreak = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `source` into styled runs; `base` is the label's own style. With `rich` false tags are plain text.
std::vector<TextRun> ParseRichText(std::string_view source, const TextStyle& base, bool rich = true);

// "#rrggbb" or "#rrggbbaa" (also a few colour names); false when not a colour.
bool ParseHtmlColor(std::string_view s, Color& out);

// One placed run of a laid-out line, in pixels relative to the rectangle's top-left corner (y down).
struct PlacedRun {
    std::string text;
    TextStyle style;
    float x = 0, y = 0, width = 0, height = 0;
};

struct TextLayout {
    std::vector<PlacedRun> runs;
    float width = 0;  // widest line
    float height = 0; // sum of line heights
    int lineCount = 0;
};

// Lays runs out in a box of `boxWidth` pixels: breaks at '\n' runs and, with `wrap`, at spaces (a word
// longer than the box is cut by code points; no wrapping in a box without width). `align` is a UITextAlign;
// `boxHeight` places lines vertically. `scale` multiplies every font size (canvas units to pixels).
TextLayout LayoutText(const std::vector<TextRun>& runs, float boxWidth, float boxHeight, int align, bool wrap,
                      float scale = 1);

} // namespace engine
