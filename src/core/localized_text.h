#pragma once
// What a label's language component does every frame, kept apart from the widget so it can be tested.
// Code writes bilingual text into a label; on the next step the label is given the game language's part.
#include <optional>
#include <string>
#include <string_view>

#include "core/language.h"

namespace ZORV {

// True when the text carries the start and end tags of both languages.
bool IsBilingual(std::string_view text);

// What a label shows for `text` in `language`. Untagged text before or after the bilingual part stays,
// in front; the chosen part always ends the label ("Wave: [ru]Старт[/ru][en]Start[/en]" -> "Wave: Start").
// Text that lacks either language is returned as it is.
std::string LocaliseLabelText(std::string_view text, Language language);

class LocalizedText {
public:
    // True when the label holds text we did not write (compared by content: a new text of the same
    // length is still new), or when the language changed under a bilingual source.
    bool NeedsUpdate(std::string_view labelText, Language language) const;

    // The per-frame step. Returns the text to write into the label, or nothing when the label can stay.
    std::optional<std::string> Update(std::string_view labelText, Language language);

    // The last text code wrote into the label, bilingual or not.
    const std::string& Source() const { return source_; }
    // What the label shows after the last step.
    const std::string& Shown() const { return shown_; }

private:
    std::string source_;
    std::string shown_;
    Language language_ = Language::English;
};

} // namespace ZORV
