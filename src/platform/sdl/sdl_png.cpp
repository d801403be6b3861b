// Reading PNG files into plain pixels, for picture comparisons and tools.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/render/render_image.h"

namespace engine {

// `out` is written only after both loading and conversion succeed, so a failed read leaves it as
// it was. `why` may be null.
bool ReadPng(const std::filesystem::path& file, PixelImage& out, std::string* why) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        if (why) {
            *why = IMG_GetError();
        }
        return false;
    }
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        if (why) {
            *why = SDL_GetError();
        }
        return false;
    }
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    // Surface rows may be padded to `pitch` bytes, while the output is packed at width * 4, so
    // rows are copied one at a time.
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        std::copy(row, row + size_t(s->w) * 4,
                  out.rgba.begin() + std::ptrdiff_t(size_t(y) * size_t(s->w) * 4));
    }
    SDL_FreeSurface(s);
    return true;
}

} // namespace engine
