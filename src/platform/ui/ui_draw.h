#pragma once
// What the widget toolkit asks a backend to draw. The toolkit resolves every rectangle, colour, opacity and
// text layout; a backend only turns the items into pixels, in the order given.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/camera.h"
#include "platform/engine/math.h"

namespace engine {

class World;

enum class UIFillMethod { None = 0, Horizontal = 1, Radial360 = 2 };
// Where a radial fill starts; a horizontal fill grows from the left (0) or the right (1) edge.
enum class UIRadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// Horizontal part of text alignment in the low bits, vertical part in the next ones.
enum class UITextAlign {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 4, MiddleCenter = 5, MiddleRight = 6,
    LowerLeft = 8, LowerCenter = 9, LowerRight = 10
};

struct UIDrawItem {
    enum class Kind { Rect, Image, Text };
    Kind kind = Kind::Rect;
    // Pixels, origin at the bottom left of the window, like every screen point of the engine.
    engine::Rect screenRect{0, 0, 0, 0};
    // Final colour: tints and every opacity group above already multiplied in.
    Color color{1, 1, 1, 1};

    // Image: a sprite name (procedural or file source; empty means a plain box of `color`) and its fill.
    std::string sprite;
    float fillAmount = 1;      // 0..1
    int fillMethod = 0;        // UIFillMethod
    int fillOrigin = 0;        // Horizontal: 0 left, 1 right. Radial360: UIRadialOrigin
    bool fillClockwise = true; // Radial360 only

    // Text: one item per styled run of one line, already placed: draw `text` from the left edge of
    // `screenRect`, vertically centred in it, at `fontSize` pixels. `align` is the label's alignment, for
    // backends whose real glyph widths differ from the measured ones and want to re-anchor a line.
    std::string text; // UTF-8, no tags, no line breaks
    float fontSize = 0;
    bool bold = false;
    int align = 0; // UITextAlign

    // Scissor in pixels when `clipped` (text running out of its rectangle is cut there).
    bool clipped = false;
    engine::Rect clip{0, 0, 0, 0};

    // The UI camera the canvas draws through, or empty for screen space. Screen rects already lie in that
    // camera's viewport; the name tells the backend when to draw the items (after that camera's world).
    std::string camera;
    int sortOrder = 0; // the canvas's sort order
};

// Every visible widget of the world's active canvases: canvases by sort order (then scene order), and
// within a canvas parents before children, siblings in sibling order. `out` is cleared first.
void CollectUIDrawList(World& world, std::vector<UIDrawItem>& out);

// Text metrics for layout. The headless default approximates by code-point count; a backend with real
// fonts installs its own so that wrapping and alignment match the pixels.
struct TextMeasurer {
    virtual ~TextMeasurer() = default;
    // Width of one line of `utf8` (no tags, no breaks) and the line height, in pixels.
    virtual Vec2 Measure(std::string_view utf8, float size, bool bold) const = 0;
};

// Null restores the headless default. The measurer must outlive its use.
void SetTextMeasurer(const TextMeasurer* measurer);
const TextMeasurer& CurrentTextMeasurer();

// The headless approximation: every code point is half the font size wide (bold a little wider), a line
// is 1.2 font sizes high.
struct ApproxTextMeasurer : TextMeasurer {
    Vec2 Measure(std::string_view utf8, float size, bool bold) const override;
};

// Number of code points of a UTF-8 string; a broken sequence counts one per byte.
size_t Utf8Length(std::string_view utf8);

} // namespace engine
