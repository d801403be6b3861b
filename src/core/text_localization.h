#pragma once
// Every text the player sees carries both languages: "[ru]Поражение[/ru][en]Game Over[/en]".
// Labels show the part of the game's language; this class also owns the table of named messages.
// As a component on a label, it replaces bilingual text written into the label by the game language's
// part on the next frame, and shows the other part when the language changes during play.
#include <span>
#include <string>
#include <string_view>

#include "core/language.h"
#include "core/localized_text.h"
#include "platform/engine/component.h"

namespace engine {
class Text;
}

class text_localization : public engine::Component {
    ZORV_COMPONENT(text_localization)
public:
    // The label on the same object, taken when the component starts.
    engine::Ref<engine::Text> text_field;
    // The last text this component wrote into the label.
    std::string text;

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    // The per-frame step, also run at once when something needs the label right now.
    void Refresh();

    static constexpr std::string_view tag_russian = "[ru]";
    static constexpr std::string_view tag_russian_end = "[/ru]";
    static constexpr std::string_view tag_english = "[en]";
    static constexpr std::string_view tag_english_end = "[/en]";

    // The device language as the platform reports it ("ru_RU", "en-US", ...); set once at start-up.
    static void set_application_system_language(std::string_view systemLocale);
    static ZORV::Language application_system_language();

    // The part of `source` for `language`. Text without that language's start tag (catalogue names
    // need not be bilingual) comes back unchanged; a part missing its end tag runs to the end.
    static std::string get_locale(ZORV::Language language, std::string_view source);
    // Same, in the current language.
    static std::string get_locale(std::string_view source);

    struct Message {
        std::string_view key;
        std::string_view text;
    };
    static std::span<const Message> all_messages();
    static bool Has(std::string_view key);
    // The bilingual message stored under `key`. An unknown key is logged and gives a placeholder that
    // shows the key in both languages, so the slip is visible on screen instead of fatal.
    static std::string Get(std::string_view key);
    // Get(key) in the current language.
    static std::string Text(std::string_view key);

    // Refusals and build feedback
    static const std::string_view insuffiecent_res;
    static const std::string_view invalid_pb;
    static const std::string_view invalid_pb2;
    static const std::string_view valid_pb2;
    static const std::string_view onboarding_ongoing;
    static const std::string_view upgrade_in_progress;
    static const std::string_view build_in_progress;
    static const std::string_view upgrade_unaviable;
    // End of a level
    static const std::string_view lvl_complete;
    static const std::string_view game_over;
    // HUD
    static const std::string_view spawn;
    static const std::string_view td_screen;
    static const std::string_view factory_screen;
    static const std::string_view help_btn;
    // Tower panel: targeting, hints and stat labels
    static const std::string_view nearest_to_base;
    static const std::string_view nearest;
    static const std::string_view strongest;
    static const std::string_view weakest;
    static const std::string_view rnd;
    static const std::string_view hold_and_touch;
    static const std::string_view target;
    static const std::string_view dmg;
    static const std::string_view aoe_dmg;
    static const std::string_view cooldown;
    static const std::string_view range;
    static const std::string_view crit;
    // Tutorial lessons
    static const std::string_view tutor_2;
    static const std::string_view tutor_dnd;
    static const std::string_view tutor_dnd2;
    // First-launch reminders, after 1, 3, 5, 7 and 28 days
    static const std::string_view notif_desp1;
    static const std::string_view notif_desp3;
    static const std::string_view notif_desp5;
    static const std::string_view notif_desp7;
    static const std::string_view notif_desp28;
    // Rating and sale questions
    static const std::string_view rate_filter_title;
    static const std::string_view rate_filter_like;
    static const std::string_view rate_filter_unlike;
    static const std::string_view sell_filter_title;
    static const std::string_view sell_filter_like;
    static const std::string_view sell_filter_unlike;
    // Help pages
    static const std::string_view button_tutor_0;
    static const std::string_view button_tutor_1;
    static const std::string_view button_tutor_2;
    static const std::string_view button_tutor_3;
    static const std::string_view button_tutor_4;
    static const std::string_view button_tutor_5;
    static const std::string_view button_tutor_6;
    static const std::string_view button_tutor_7;
    static const std::string_view button_tutor_8;
    static const std::string_view button_tutor_9;

private:
    ZORV::LocalizedText state_;
};
