#pragma once
// Text through SDL2_ttf: fonts opened per pixel size on first use, one image per glyph kept for the
// cache's life (our software rasteriser blends them itself) and one texture per glyph made from it on the
// first SDL drawing, kept until the renderer goes away. The same advances serve layout (as the widget
// toolkit's text measurer) and drawing, so wrapped and aligned labels land where the toolkit placed them,
// on either path. Internal to the SDL backend.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/render_list.h"
#include "platform/ui/ui_draw.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class GlyphCache : public TextMeasurer {
public:
    // Reads the assets "fonts/DejaVuSans.ttf" and "fonts/DejaVuSans-Bold.ttf" below `dataRoot` and opens
    // their sizes on demand; ok() tells whether the regular face could be read.
    explicit GlyphCache(const std::filesystem::path& dataRoot);
    ~GlyphCache() override;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    struct Glyph {
        SDL_Surface* image = nullptr;   // ARGB8888, white, coverage in alpha; null for blanks
        SDL_Texture* texture = nullptr; // made from the image when the SDL renderer first draws it
        int offsetX = 0;
    };
    // A glyph of a text run and the box it covers in whole pixels (top-left corner, size).
    struct Placed {
        Glyph* glyph = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
    };

    bool ok() const { return ok_; }
    Vec2 Measure(std::string_view utf8, float size, bool bold) const override;
    // The visible glyphs of a run where drawing puts them: the one placement both drawing paths share.
    void Layout(const DrawText& text, std::vector<Placed>& out);
    void Draw(SDL_Renderer* renderer, const DrawText& text);
    // Frees every glyph texture (before the renderer is destroyed); the images stay.
    void DropTextures();
    // Frees every glyph image and texture (short of memory); they are made again when next drawn.
    void DropGlyphs();

private:
    _TTF_Font* Font(int px, bool bold) const;
    int Advance(_TTF_Font* font, uint64_t key, uint32_t cp) const;
    std::string regular_, bold_; // the font files' bytes
    std::string regularName_;
    bool ok_ = false;
    mutable std::unordered_map<int, _TTF_Font*> fonts_;
    mutable std::unordered_map<uint64_t, int> advances_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<Placed> placed_;
};

// Decodes one code point at `i` and advances `i`; a broken byte reads as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i);

} // namespace engine
