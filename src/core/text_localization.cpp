/*
 * Picks one language's part out of tagged text, looks up named messages, and keeps a label
 * component in the current language. Text chains Get, which returns the whole message, and
 * get_locale, which cuts out the wanted part. In the component, Start finds the label and each
 * Update calls Refresh, where state_ decides whether the label must be rewritten.
 */
#include "core/text_localization.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "platform/engine/log.h"
#include "platform/ui/ui_widgets.h"

namespace {

// Catalogue texts are read again on every panel refresh; one warning per distinct text is enough.
class WarnedOnce {
public:
    bool FirstTime(std::string_view text) {
        std::string key(text);
        if (seen_.contains(key)) {
            return false;
        }
        // The cap bounds memory. Once 256 texts are held, further ones are not remembered and
        // return true each time, so their warnings repeat instead of vanishing.
        if (seen_.size() < kMaxRemembered) {
            seen_.insert(std::move(key));
        }
        return true;
    }

private:
    static constexpr std::size_t kMaxRemembered = 256;
    std::unordered_set<std::string> seen_;
};

WarnedOnce& UntaggedTexts() {
    static WarnedOnce w;
    return w;
}

WarnedOnce& UnknownKeys() {
    static WarnedOnce w;
    return w;
}

// Scans in list order, so the first of two equal keys wins; null means no such message.
const text_localization::Message* Find(std::string_view key) {
    for (const auto& m : text_localization::all_messages()) {
        if (m.key == key) {
            return &m;
        }
    }
    return nullptr;
}

} // namespace

void text_localization::set_application_system_language(std::string_view systemLocale) {
    const ZORV::Language language = ZORV::LanguageFromSystemLocale(systemLocale);
    engine::LogInfo("System language '", systemLocale, "' -> ",
                    language == ZORV::Language::Russian ? "Russian" : "English");
    ZORV::SetCurrentLanguage(language);
}

ZORV::Language text_localization::application_system_language() {
    return ZORV::CurrentLanguage();
}

std::string text_localization::get_locale(ZORV::Language language, std::string_view source) {
    const bool russian = language == ZORV::Language::Russian;
    const std::string_view startTag = russian ? tag_russian : tag_english;
    const std::string_view endTag = russian ? tag_russian_end : tag_english_end;

    const std::size_t start = source.find(startTag);
    if (start == std::string_view::npos) {
        // One set serves both warnings and both languages, so a text already reported for one
        // reason is not reported for another.
        if (!source.empty() && UntaggedTexts().FirstTime(source)) {
            engine::LogWarning("Text has no ", startTag, " part, shown as it is: ", source);
        }
        return std::string(source);
    }
    // The end found below counts from the first character after the start tag, so it is also the
    // part's length: 5 for "[en]Start[/en]".
    const std::string_view rest = source.substr(start + startTag.size());
    const std::size_t end = rest.find(endTag);
    if (end == std::string_view::npos) {
        if (UntaggedTexts().FirstTime(source)) {
            engine::LogWarning("Text lacks ", endTag, ", its part runs to the end: ", source);
        }
        return std::string(rest);
    }
    return std::string(rest.substr(0, end));
}

std::string text_localization::get_locale(std::string_view source) {
    return get_locale(ZORV::CurrentLanguage(), source);
}

bool text_localization::Has(std::string_view key) {
    return Find(key) != nullptr;
}

std::string text_localization::Get(std::string_view key) {
    if (const Message* m = Find(key)) {
        return std::string(m->text);
    }
    if (UnknownKeys().FirstTime(key)) {
        engine::LogWarning("No message named '", key, "'");
    }
    const std::string shown = "??" + std::string(key) + "??";
    return std::string(tag_russian) + shown + std::string(tag_russian_end) + std::string(tag_english) +
           shown + std::string(tag_english_end);
}

std::string text_localization::Text(std::string_view key) {
    return get_locale(Get(key));
}

void text_localization::VisitFields(engine::FieldVisitor& v) {
    v.Field("text_field", text_field);
    v.Field("text", text);
}

void text_localization::Start() {
    // A label already set through the fields wins; otherwise the one on the same object is used.
    if (!text_field) {
        text_field = engine::Ref<engine::Text>(gameObject().GetComponent<engine::Text>());
    }
    if (!text_field) {
        engine::LogWarning("text_localization on \"", gameObject().Path(), "\": no label on this object");
    }
    Refresh();
}

void text_localization::Update() {
    Refresh();
}

void text_localization::Refresh() {
    engine::Text* label = text_field.get();
    // Passed over quietly because this runs on every update, and Start has already warned.
    if (!label) {
        return;
    }
    if (std::optional<std::string> shown = state_.Update(label->text, ZORV::CurrentLanguage())) {
        label->text = *shown;
    }
    // Runs also when nothing was rewritten, so text mirrors what the label holds now.
    text = label->text;
}
