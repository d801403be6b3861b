#pragma once
// The game's language: Russian on Russian devices, English everywhere else.
#include <cstdint>
#include <functional>
#include <string_view>

namespace ZORV {

enum class Language : int { English = 0, Russian = 1 };

// Maps what the platform reports ("ru", "ru_RU", "ru-RU.UTF-8", "Russian", "en_US", "uk", "") to the
// game's language. Only the primary language subtag counts, in any letter case.
Language LanguageFromSystemLocale(std::string_view systemLocale);

// Process-wide; English until the platform has told us the device language.
Language CurrentLanguage();
// Notifies the listeners when the language actually changes, so labels re-render without a restart.
void SetCurrentLanguage(Language language);

using LanguageListener = std::function<void(Language)>;
// 0 is never handed out, so it can stand for "not subscribed".
using LanguageListenerToken = std::uint64_t;

LanguageListenerToken SubscribeLanguageChange(LanguageListener listener);
// Unknown or already removed tokens are ignored. Safe to call from inside a listener.
void UnsubscribeLanguageChange(LanguageListenerToken token);

} // namespace ZORV
