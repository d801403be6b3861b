#include "platform/sdl/sdl_paths.h"

#include <SDL.h>

namespace engine {

std::filesystem::path PreferenceFolder(const char* app) {
    // No organisation folder: the saved data stays where earlier versions of the game kept it.
    char* p = SDL_GetPrefPath("", app);
    if (!p) {
        return {};
    }
    std::filesystem::path out(p);
    SDL_free(p);
    return out;
}

} // namespace engine
