#include "core/language.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace ZORV {

namespace {

struct Listener {
    LanguageListenerToken token;
    LanguageListener callback;
};

struct LanguageState {
    Language current = Language::English;
    LanguageListenerToken nextToken = 1;
    std::vector<Listener> listeners;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

Language LanguageFromSystemLocale(std::string_view systemLocale) {
    std::string_view s = Trim(systemLocale);
    // "ru_RU.UTF-8@euro" and "ru-RU" both start with the language subtag.
    s = s.substr(0, s.find_first_of("_-.@ "));
    const std::string primary = Lower(s);
    // Two- and three-letter codes, and the plain language name some platforms report.
    if (primary == "ru" || primary == "rus" || primary == "russian") {
        return Language::Russian;
    }
    return Language::English;
}

Language CurrentLanguage() {
    return State().current;
}

void SetCurrentLanguage(Language language) {
    LanguageState& state = State();
    if (state.current == language) {
        return;
    }
    state.current = language;
    // Listeners may subscribe or unsubscribe while being told; walk a snapshot of tokens and call only
    // those still subscribed, each through a copy so removing itself cannot pull the rug.
    std::vector<LanguageListenerToken> tokens;
    tokens.reserve(state.listeners.size());
    for (const Listener& l : state.listeners) {
        tokens.push_back(l.token);
    }
    for (LanguageListenerToken token : tokens) {
        if (state.current != language) {
            return; // a listener changed it again; everyone has already heard the newer language
        }
        const auto it = std::find_if(state.listeners.begin(), state.listeners.end(),
                                     [token](const Listener& l) { return l.token == token; });
        if (it == state.listeners.end()) {
            continue;
        }
        LanguageListener callback = it->callback;
        callback(language);
    }
}

LanguageListenerToken SubscribeLanguageChange(LanguageListener listener) {
    LanguageState& state = State();
    if (!listener) {
        return 0;
    }
    const LanguageListenerToken token = state.nextToken++;
    state.listeners.push_back({token, std::move(listener)});
    return token;
}

void UnsubscribeLanguageChange(LanguageListenerToken token) {
    auto& listeners = State().listeners;
    std::erase_if(listeners, [token](const Listener& l) { return l.token == token; });
}

} // namespace ZORV
