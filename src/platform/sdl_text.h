#pragma once
// Text through SDL2_ttf: fonts opened per pixel size on first use, one texture per glyph kept until the
// renderer goes away. The same advances serve layout (as the widget toolkit's text measurer) and drawing,
// so wrapped and aligned labels land where the toolkit placed them. Internal to the SDL backend.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "platform/render_list.h"
#include "platform/ui_draw.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class GlyphCache : public TextMeasurer {
public:
    // Opens "DejaVuSans.ttf" and "DejaVuSans-Bold.ttf" of `fontDir` on demand; ok() tells whether the
    // regular face could be read.
    explicit GlyphCache(std::filesystem::path fontDir);
    ~GlyphCache() override;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    bool ok() const { return ok_; }
    Vec2 Measure(std::string_view utf8, float size, bool bold) const override;
    void Draw(SDL_Renderer* renderer, const DrawText& text);
    // Frees every glyph texture (before the renderer is destroyed).
    void DropTextures();
    size_t glyphTextureCount() const { return glyphs_.size(); }

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0, offsetX = 0;
    };
    _TTF_Font* Font(int px, bool bold) const;
    int Advance(_TTF_Font* font, uint64_t key, uint32_t cp) const;
    std::filesystem::path regular_, bold_;
    bool ok_ = false;
    mutable std::unordered_map<int, _TTF_Font*> fonts_;
    mutable std::unordered_map<uint64_t, int> advances_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

// Decodes one code point at `i` and advances `i`; a broken byte reads as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i);

} // namespace engine
