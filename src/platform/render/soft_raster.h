#pragma once
// Our own rasteriser of a DrawList into 32-bit pixels, for software targets. A generic per-pixel rasteriser
// spends most of a busy frame on small flat triangles; this one fills rows of pixels instead, and blends
// with integer arithmetic. It knows nothing of SDL: images (sprites, glyphs) come through RasterSource.
//
// Pixels are 32-bit words 0xAARRGGBB, in memory (little endian) B, G, R, A: SDL's ARGB8888, and RGB888 with
// the top byte unused. Coverage follows the usual rules: a pixel belongs to a triangle when its centre
// (x + 0.5, y + 0.5) is inside, on a left or top edge counts as inside, so triangles sharing an edge
// neither overlap nor leave a crack.
#include <cstdint>
#include <vector>

#include "platform/render/render_list.h"

namespace engine {

struct RasterImage {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0; // bytes from one row to the next
};

struct RasterTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0; // bytes from one row to the next
};

// One glyph of a text run: its image (white, coverage in alpha) tinted with the text colour, at whole
// pixels, top-left corner.
struct RasterGlyph {
    RasterImage image;
    int x = 0, y = 0;
};

// The images a list refers to by name or text; the backend owns them.
class RasterSource {
public:
    virtual ~RasterSource() = default;
    // The image of list.textureNames()[index]; null draws its triangles in their vertex colours.
    virtual const RasterImage* Texture(int index) = 0;
    // The glyphs of one text run, in order, placed as the text layout puts them.
    virtual void Glyphs(const DrawText& text, std::vector<RasterGlyph>& out) = 0;
};

constexpr uint32_t PackArgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

class SoftRaster {
public:
    // Draws the list's commands in order into `target`, first clearing it to opaque black unless the list
    // covers the screen. Without a source, texts are skipped and textured triangles take vertex colours.
    void Draw(const DrawList& list, const RasterTarget& target, RasterSource* source = nullptr);

private:
    std::vector<RasterGlyph> glyphs_;
};

} // namespace engine
