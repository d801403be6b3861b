/*
 * Loads a whole asset into memory through an SDL stream and returns bytes, status and error text
 * together, so a caller never sees half a file as data.
 */
#include "platform/sdl/sdl_assets.h"

#include <SDL.h>

#include "platform/engine/assets.h"

namespace engine {

namespace {

// No catalogue, scene or font comes near this; a larger "asset" is a wrong file, not data.
constexpr Sint64 kMaxAssetBytes = Sint64(64) << 20;

AssetRead ReadThroughSdl(const std::string& path) {
    AssetRead r;
    r.where = path;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        r.status = AssetStatus::Missing;
        r.error = SDL_GetError();
        return r;
    }
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0 || size > kMaxAssetBytes) {
        r.status = AssetStatus::Unreadable;
        r.error = size < 0 ? std::string("size unknown: ") + SDL_GetError() : std::string("too large");
        SDL_RWclose(rw);
        return r;
    }
    r.bytes.resize(size_t(size));
    size_t got = 0;
    // SDL_RWread may hand over less than was asked, so reading goes on from the offset reached.
    // Zero means end or error, and the count check below tells them from a full read. An empty
    // file skips the loop and is Ok.
    while (got < r.bytes.size()) {
        const size_t n = SDL_RWread(rw, r.bytes.data() + got, 1, r.bytes.size() - got);
        if (n == 0) {
            break;
        }
        got += n;
    }
    SDL_RWclose(rw);
    if (got != r.bytes.size()) {
        r.status = AssetStatus::Unreadable;
        r.error = "short read";
        r.bytes.clear();
        return r;
    }
    r.status = AssetStatus::Ok;
    return r;
}

} // namespace

void UseSdlAssetFiles() { SetAssetSource(ReadThroughSdl); }

} // namespace engine
