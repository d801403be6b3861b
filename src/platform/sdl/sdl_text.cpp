/*
 * Measures, places and draws UTF-8 text with SDL_ttf. A requested size is rounded to a whole pixel
 * size, and fonts, advances and glyph images are cached under keys built from that size, the
 * boldness and the code point. Measure and Layout walk a string the same way, adding kerning and
 * advances, which keeps alignment and drawing in step. Draw takes the boxes from Layout and makes
 * textures from the glyph images when they are first needed; those textures must be dropped while
 * their renderer still exists.
 */
#include "platform/sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/assets.h"
#include "platform/engine/log.h"

namespace engine {

namespace {

// Rounds to the nearest pixel and keeps the result within 4 to 256: 13.6 gives 14, 2 gives 4 and
// 300 gives 256.
int PixelSize(float size) {
    return std::clamp(int(std::lround(size)), 4, 256);
}

// The code point fills bits 0 to 31, the bold flag is bit 32 and the pixel size starts at bit 33,
// so no two combinations share a key.
uint64_t KeyOf(int px, bool bold, uint32_t cp) {
    return (uint64_t(px) << 33) | (uint64_t(bold ? 1 : 0) << 32) | uint64_t(cp);
}

} // namespace

// Needs i < s.size(). The bytes E2 82 AC decode as 0x2, then 0x82, then 0x20AC, and `i` moves on
// by 3.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return uint32_t(static_cast<unsigned char>(s[k])); };
    uint32_t c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The high bits of the first byte tell how many bytes follow; -1 marks a byte that cannot
    // start a sequence.
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint32_t b = byte(i + size_t(k));
        // Only the first byte is skipped, so a valid character after a broken start survives: C3
        // 41 reads as U+FFFD and then "A".
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

GlyphCache::GlyphCache(const std::filesystem::path& dataRoot) {
    // The font files are read once, whole: SDL_ttf opens each size from these bytes, which must outlive
    // every font opened from them.
    AssetRead regular = ReadAssetAt(dataRoot, "fonts/DejaVuSans.ttf");
    regularName_ = regular.where;
    if (regular.ok()) {
        regular_ = std::move(regular.bytes);
    } else {
        LogError("text: cannot read font ", regular.where, ": ", regular.error);
        return;
    }
    if (AssetRead bold = ReadAssetAt(dataRoot, "fonts/DejaVuSans-Bold.ttf"); bold.ok()) {
        bold_ = std::move(bold.bytes);
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        LogError("text: SDL_ttf cannot start: ", TTF_GetError());
        return;
    }
    // Opening one size proves that the font data is usable; without that, Measure falls back to
    // the approximate measurer and Layout returns nothing.
    ok_ = Font(14, false) != nullptr;
}

GlyphCache::~GlyphCache() {
    DropTextures();
    for (auto& [k, g] : glyphs_) {
        if (g.image) {
            SDL_FreeSurface(g.image);
        }
    }
    for (auto& [k, f] : fonts_) {
        if (f) {
            TTF_CloseFont(f);
        }
    }
}

// Clearing the pointers lets Draw rebuild the textures from the kept images, and makes a second
// call do nothing.
void GlyphCache::DropTextures() {
    for (auto& [k, g] : glyphs_) {
        if (g.texture) {
            SDL_DestroyTexture(g.texture);
            g.texture = nullptr;
        }
    }
}

void GlyphCache::DropGlyphs() {
    DropTextures();
    for (auto& [k, g] : glyphs_) {
        if (g.image) {
            SDL_FreeSurface(g.image);
        }
    }
    glyphs_.clear();
    // placed_ holds pointers into glyphs_, so it must be emptied along with it. Boxes that a
    // caller got from Layout become invalid as well.
    placed_.clear();
}

// Size and face share one integer key: 14 regular is 28 and 14 bold is 29. A failed open is stored
// as null, so it is neither retried nor logged again for that key.
TTF_Font* GlyphCache::Font(int px, bool bold) const {
    int key = px * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second;
    }
    const std::string& bytes = bold ? bold_ : regular_;
    TTF_Font* f = bytes.empty() ? nullptr
                                : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, px);
    if (!f && bold) {
        f = Font(px, false); // a missing bold face falls back to the regular one
    } else if (!f) {
        LogError("text: cannot open font ", regularName_, ": ", TTF_GetError());
    }
    fonts_[key] = f;
    return f;
}

int GlyphCache::Advance(TTF_Font* font, uint64_t key, uint32_t cp) const {
    auto it = advances_.find(key);
    if (it != advances_.end()) {
        return it->second;
    }
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) {
        // A glyph without metrics counts as zero wide, and that answer is cached too.
        adv = 0;
    }
    advances_[key] = adv;
    return adv;
}

// Adds up whole-pixel advances at the rounded size, then scales them to the asked one: a run of
// 130 at 13 px, asked for at 13.4, measures 134.
Vec2 GlyphCache::Measure(std::string_view utf8, float size, bool bold) const {
    int px = PixelSize(size);
    TTF_Font* font = ok_ ? Font(px, bold) : nullptr;
    if (!font) {
        return ApproxTextMeasurer().Measure(utf8, size, bold);
    }
    int width = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = NextCodePoint(utf8, i);
        if (prev) {
            width += TTF_GetFontKerningSizeGlyphs32(font, prev, cp);
        }
        width += Advance(font, KeyOf(px, bold, cp), cp);
        prev = cp;
    }
    // Widths scale with the asked size, so fractional sizes of scaled canvases keep their proportions.
    float k = size / float(px);
    return {float(width) * k, float(TTF_FontLineSkip(font)) * k};
}

void GlyphCache::Layout(const DrawText& t, std::vector<Placed>& out) {
    out.clear();
    int px = PixelSize(t.size);
    TTF_Font* font = ok_ ? Font(px, t.bold) : nullptr;
    if (!font || t.text.empty()) {
        return;
    }
    float x = t.x;
    // The anchor is the share of the width that lies left of t.x: with x 200, width 80 and anchor
    // 0.5 the run starts at 160. Measuring at the rounded size keeps this width equal to the sum
    // of the steps below.
    if (t.anchorX != 0) {
        x -= Measure(t.text, float(px), t.bold).x * t.anchorX;
    }
    // t.y is the vertical middle of the line: with y 100 and a font height of 17, the top is
    // round(91.5) = 92.
    int top = int(std::round(t.y - float(TTF_FontHeight(font)) * 0.5f));
    uint32_t prev = 0;
    for (size_t i = 0; i < t.text.size();) {
        uint32_t cp = NextCodePoint(t.text, i);
        uint64_t key = KeyOf(px, t.bold, cp);
        if (prev) {
            x += float(TTF_GetFontKerningSizeGlyphs32(font, prev, cp));
        }
        prev = cp;
        auto it = glyphs_.find(key);
        if (it == glyphs_.end()) {
            Glyph gl;
            if (cp != ' ') {
                if (SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255})) {
                    // One known layout, so the software rasteriser can read the pixels as they are.
                    gl.image = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(s);
                    int minx = 0, maxx, miny, maxy, adv;
                    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
                        // A glyph that reaches left of the pen has a negative minx, and its
                        // picture is shifted left by that amount.
                        gl.offsetX = std::min(0, minx);
                    }
                }
            }
            it = glyphs_.emplace(key, gl).first;
        }
        Glyph& gl = it->second;
        if (gl.image) {
            // Growing an unordered_map does not move its elements, so these pointers stay valid
            // until DropGlyphs. Only the box is rounded; `x` keeps its fraction, so rounding
            // errors do not add up along the run.
            out.push_back({&gl, int(std::round(x)) + gl.offsetX, top, gl.image->w, gl.image->h});
        }
        x += float(Advance(font, key, cp));
    }
}

void GlyphCache::Draw(SDL_Renderer* renderer, const DrawText& t) {
    Layout(t, placed_);
    Uint8 r = ToByte(t.color.r), g = ToByte(t.color.g), b = ToByte(t.color.b), a = ToByte(t.color.a);
    for (const Placed& p : placed_) {
        Glyph& gl = *p.glyph;
        if (!gl.texture) {
            gl.texture = SDL_CreateTextureFromSurface(renderer, gl.image);
            // The texture stays null after a failure, so this glyph is left out now and tried
            // again at the next drawing.
            if (!gl.texture) {
                continue;
            }
            SDL_SetTextureBlendMode(gl.texture, SDL_BLENDMODE_BLEND);
        }
        // The images are white, so multiplying by the text colour tints them, and one texture
        // serves every colour.
        SDL_SetTextureColorMod(gl.texture, r, g, b);
        SDL_SetTextureAlphaMod(gl.texture, a);
        SDL_FRect dst{float(p.x), float(p.y), float(p.w), float(p.h)};
        SDL_RenderCopyF(renderer, gl.texture, nullptr, &dst);
    }
}

} // namespace engine
