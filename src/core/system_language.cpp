/*
 * Turns a requested language and the system's locale list into one choice and makes it current.
 * ApplyGameLanguage remembers the request, asks the platform only if needed, lets ChooseLanguage
 * decide and passes the result to SetCurrentLanguage.
 */
#include "core/system_language.h"

#include "platform/engine/log.h"
#include "platform/sdl/system_locale.h"

namespace ZORV {

bool IsLanguageOption(std::string_view value) {
    return value == "ru" || value == "en";
}

Language ChooseLanguage(std::string_view forced, const std::vector<std::string>& systemLocales) {
    if (forced == "ru") {
        return Language::Russian;
    }
    if (forced == "en") {
        return Language::English;
    }
    if (!forced.empty()) {
        engine::LogWarning("language \"", forced,
                           "\" is not one the game speaks (ru, en); the system's is used");
    }
    return systemLocales.empty() ? Language::English : LanguageFromSystemLocale(systemLocales.front());
}

Language ApplyGameLanguage(std::string_view asked) {
    // A language asked for once (the command line) holds for the run, whoever asks the platform later.
    static std::string kept;
    // An empty request leaves the kept one alone, while a newer one replaces it: after "ru" then
    // "en", a later empty call still gives English.
    if (!asked.empty()) {
        kept = std::string(asked);
    }
    const std::string_view forced = kept;
    std::vector<std::string> locales;
    // With "ru" or "en" kept the list stays empty, as ChooseLanguage returns before looking at it.
    if (!IsLanguageOption(forced)) {
        locales = engine::SystemLocales();
    }
    const Language language = ChooseLanguage(forced, locales);
    engine::LogInfo("language: ", language == Language::Russian ? "Russian" : "English",
                    forced.empty() ? " (system)" : " (asked for)");
    SetCurrentLanguage(language);
    return language;
}

} // namespace ZORV
