#include "platform/sdl/system_locale.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

namespace {

std::vector<std::string> FromSdl() {
    // SDL asks the operating system (and, on Linux, reads the same variables as below); it needs no
    // initialised subsystem.
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) {
        return out;
    }
    for (SDL_Locale* l = list; l->language; ++l) {
        std::string name = l->language;
        if (l->country) {
            name += "_";
            name += l->country;
        }
        out.push_back(name);
    }
    SDL_free(list);
    return out;
}

} // namespace

std::vector<std::string> EnvironmentLocales() {
    // POSIX order of precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. LANGUAGE is a
    // colon-separated preference list that GNU programs honour before all of them.
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string s(list);
        size_t start = 0;
        while (start <= s.size()) {
            size_t end = s.find(':', start);
            if (end == std::string::npos) {
                end = s.size();
            }
            if (end > start) {
                out.push_back(s.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            std::string value(v);
            if (value != "C" && value != "POSIX") {
                out.push_back(value);
            }
            break;
        }
    }
    return out;
}

std::vector<std::string> SystemLocales() {
    std::vector<std::string> out = FromSdl();
    return out.empty() ? EnvironmentLocales() : out;
}

} // namespace engine
