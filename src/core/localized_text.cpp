/*
 * Reduces a label's two-language text to the part for one language and remembers what was shown.
 * LocalizedText holds the last source next to the text made from it; comparing the label with the
 * latter tells new text from its own output. Update asks NeedsUpdate, then has LocaliseLabelText
 * build the result, which the caller must write into the label.
 */
#include "core/localized_text.h"

#include "core/text_localization.h"

namespace ZORV {

namespace {

// Only the first block goes: a later copy of the same words, say in a prefix, must survive.
void EraseFirstBlock(std::string& s, std::string_view startTag, std::string_view endTag) {
    const std::size_t start = s.find(startTag);
    if (start == std::string::npos) {
        return;
    }
    const std::size_t end = s.find(endTag, start + startTag.size());
    if (end == std::string::npos) {
        s.erase(start); // the part runs to the end, as get_locale reads it
        return;
    }
    // The start and end tags go with the words between them: in "Wave: [en]Start[/en]" start is 6
    // and end is 15, so 15 + 5 - 6 = 14 bytes are erased.
    s.erase(start, end + endTag.size() - start);
}

void EraseAll(std::string& s, std::string_view what) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) {
        s.erase(at, what.size());
    }
}

} // namespace

bool IsBilingual(std::string_view text) {
    using tl = text_localization;
    return text.find(tl::tag_russian) != std::string_view::npos &&
           text.find(tl::tag_russian_end) != std::string_view::npos &&
           text.find(tl::tag_english) != std::string_view::npos &&
           text.find(tl::tag_english_end) != std::string_view::npos;
}

std::string LocaliseLabelText(std::string_view text, Language language) {
    using tl = text_localization;
    if (!IsBilingual(text)) {
        return std::string(text);
    }
    const std::string chosen = tl::get_locale(language, text);
    std::string result(text);
    EraseFirstBlock(result, tl::tag_russian, tl::tag_russian_end);
    EraseFirstBlock(result, tl::tag_english, tl::tag_english_end);
    // Tags of any further blocks are stripped here while their words stay.
    for (std::string_view tag :
         {tl::tag_russian, tl::tag_russian_end, tl::tag_english, tl::tag_english_end}) {
        EraseAll(result, tag);
    }
    result += chosen;
    return result;
}

bool LocalizedText::NeedsUpdate(std::string_view labelText, Language language) const {
    if (labelText != shown_) {
        return true;
    }
    return language != language_ && IsBilingual(source_);
}

std::optional<std::string> LocalizedText::Update(std::string_view labelText, Language language) {
    const bool needed = NeedsUpdate(labelText, language);
    // Stored even when no update is needed, since a text without both languages looks the same in
    // either.
    language_ = language;
    if (!needed) {
        return std::nullopt;
    }
    // When the label still holds shown_, only the language changed, and source_ must keep both
    // parts for the next switch.
    if (labelText != shown_) {
        source_ = std::string(labelText);
    }
    if (!IsBilingual(source_)) {
        shown_ = source_; // one language or none: the label keeps it
        return std::nullopt;
    }
    shown_ = LocaliseLabelText(source_, language);
    return shown_;
}

} // namespace ZORV
