/*
 * Tests for picking one language out of tagged text and for the message table that relies on it.
 * get_locale cuts out the part between a language's tags, Get finds a message by key with its tags
 * still on, and Text joins the two steps for the current language. Faults show up as warnings,
 * which the tests measure as a change in engine::WarningCount because that counter keeps running.
 * The current language is shared state too, so each test that sets it declares a LanguageGuard
 * first.
 */
#include "core/text_localization.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf8_text.h"
#include "language_guard.h"
#include "platform/engine/log.h"

namespace {

using ZORV::Language;

// The search resumes one byte after each hit, so overlapping matches count separately: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// Only the asked language's tags decide the result. Without its start tag the source comes back
// whole, and without its end tag the part runs to the end of the text. An empty part stays empty
// and does not fall back to the other language.
TEST(GetLocale, PicksThePartOfTheLanguageAndKeepsUntaggedTextWhole) {
    struct Case {
        const char* name;
        Language language;
        std::string source;
        std::string expected;
    };
    // Unlike LocaliseLabelText, get_locale drops what stands outside the part: "Wave
    // [ru]один[/ru][en]one[/en] now" gives "one", without "Wave" or "now". The end tag is looked
    // for after the start tag, so in "[/en]x[en]y[/en]" the leading "[/en]" is passed over and the
    // result is "y".
    const Case cases[] = {
        {"single letters ru", Language::Russian, "[ru]A[/ru][en]B[/en]", "A"},
        {"single letters en", Language::English, "[ru]A[/ru][en]B[/en]", "B"},
        {"cyrillic ru", Language::Russian, "[ru]Старт волны[/ru][en]Spawn[/en]", "Старт волны"},
        {"cyrillic en", Language::English, "[ru]Старт волны[/ru][en]Spawn[/en]", "Spawn"},
        {"english first", Language::Russian, "[en]Enemy Tank Unit[/en][ru]Вражеский танк[/ru]",
         "Вражеский танк"},
        {"markup and line break", Language::English,
         "[ru]<size=60>✖</size>\nЗДЕСЬ[/ru][en]<size=60>✖</size>\nHERE[/en]", "<size=60>✖</size>\nHERE"},
        {"untagged text prefix", Language::English, "Wave [ru]один[/ru][en]one[/en] now", "one"},
        {"empty part", Language::Russian, "[ru][/ru][en]X[/en]", ""},
        {"first block wins", Language::English, "[en]a[/en][en]b[/en]", "a"},
        {"end tag before start tag", Language::English, "[/en]x[en]y[/en]", "y"},
        {"tagless latin", Language::English, "Tank Units Factory", "Tank Units Factory"},
        {"tagless cyrillic", Language::Russian, "Завод танков", "Завод танков"},
        {"empty", Language::Russian, "", ""},
        {"only russian asked english", Language::English, "[ru]Только русский[/ru]",
         "[ru]Только русский[/ru]"},
        {"only russian asked russian", Language::Russian, "[ru]Только русский[/ru]", "Только русский"},
        {"no end tag ru", Language::Russian, "[ru]Привет", "Привет"},
        {"no end tag en", Language::English, "[ru]Привет[/ru][en]Hello", "Hello"},
        {"other language's end tag only", Language::English, "Hello[/en]", "Hello[/en]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_localization::get_locale(c.language, c.source), c.expected);
    }
}

// The fallback to English happens while the locale name is turned into a Language: "de_DE" already
// arrives at get_locale as English.
TEST(GetLocale, AnyLanguageOtherThanRussianGetsTheEnglishPart) {
    const std::string spawn = "[ru]Старт волны[/ru][en]Spawn[/en]";
    EXPECT_EQ(text_localization::get_locale(ZORV::LanguageFromSystemLocale("de_DE"), spawn), "Spawn");
    EXPECT_EQ(text_localization::get_locale(ZORV::LanguageFromSystemLocale("en_US"), spawn), "Spawn");
    EXPECT_EQ(text_localization::get_locale(ZORV::LanguageFromSystemLocale("ru_RU"), spawn), "Старт волны");
}

TEST(GetLocale, WarnsOncePerTextWithoutItsTags) {
    const int before = engine::WarningCount();
    text_localization::get_locale(Language::English, "[ru]A[/ru][en]B[/en]");
    EXPECT_EQ(engine::WarningCount(), before) << "well-formed text is not a fault";

    // A text is reported once and then remembered, so this one must not have been reported earlier
    // in the same run. The odd ending keeps it apart from the texts of the other tests.
    text_localization::get_locale(Language::English, "Untagged catalogue name 7f3a");
    EXPECT_EQ(engine::WarningCount(), before + 1);
    text_localization::get_locale(Language::English, "Untagged catalogue name 7f3a");
    EXPECT_EQ(engine::WarningCount(), before + 1) << "the same text is reported only once";

    // A missing end tag is reported as well, even though the rest of the text is still usable as
    // the part.
    text_localization::get_locale(Language::English, "[en]No end tag 7f3a");
    EXPECT_EQ(engine::WarningCount(), before + 2);
}

// The overload without a language reads the current one at each call, so the same text gives a
// different part as soon as the setting changes.
TEST(GetLocale, WithoutLanguageUsesTheCurrentOne) {
    ZORV::test::LanguageGuard guard;
    ZORV::SetCurrentLanguage(Language::Russian);
    EXPECT_EQ(text_localization::get_locale("[ru]Да[/ru][en]Yes[/en]"), "Да");
    ZORV::SetCurrentLanguage(Language::English);
    EXPECT_EQ(text_localization::get_locale("[ru]Да[/ru][en]Yes[/en]"), "Yes");
}

TEST(MessageTable, EveryMessageHoldsExactlyOneNonEmptyRussianAndEnglishPart) {
    using tl = text_localization;
    // An empty table would let the loop below pass without checking anything.
    ASSERT_FALSE(tl::all_messages().empty());
    for (const auto& m : tl::all_messages()) {
        SCOPED_TRACE(std::string(m.key));
        EXPECT_TRUE(ZORV::Utf8IsValid(m.text));
        // These checks together pin the form [ru]...[/ru][en]...[/en]: the text begins with the
        // first tag, ends with the last, the two blocks touch, and each tag occurs once. No
        // message can then have words outside its blocks, which get_locale would drop.
        EXPECT_TRUE(m.text.starts_with(tl::tag_russian));
        EXPECT_TRUE(m.text.ends_with(tl::tag_english_end));
        EXPECT_EQ(Occurrences(m.text, "[/ru][en]"), 1u);
        for (std::string_view tag :
             {tl::tag_russian, tl::tag_russian_end, tl::tag_english, tl::tag_english_end}) {
            EXPECT_EQ(Occurrences(m.text, tag), 1u) << tag;
        }
        const std::string ru = tl::get_locale(Language::Russian, m.text);
        const std::string en = tl::get_locale(Language::English, m.text);
        EXPECT_FALSE(ru.empty());
        EXPECT_FALSE(en.empty());
        // A "\n" must be a real line break, never the two characters.
        EXPECT_EQ(m.text.find("\\n"), std::string_view::npos);
        // Get returns the message with its tags, so callers still have to pick a language or use
        // Text.
        EXPECT_EQ(tl::Get(m.key), m.text);
        EXPECT_TRUE(tl::Has(m.key));
    }
}

// The check runs one way: an entry missing from the table fails, while an extra entry that is not
// listed here passes. A key renamed in the table alone fails too, since keys are looked up by
// their exact string.
TEST(MessageTable, HoldsEveryMessageTheGameNames) {
    // Keys the game's code refers to by name, written out so a dropped entry is caught here.
    const char* keys[] = {
        "insuffiecent_res",
        "invalid_pb",
        "invalid_pb2",
        "valid_pb2",
        "lvl_complete",
        "game_over",
        "spawn",
        "onboarding_ongoing",
        "upgrade_in_progress",
        "build_in_progress",
        "upgrade_unaviable",
        "nearest_to_base",
        "nearest",
        "strongest",
        "weakest",
        "rnd",
        "hold_and_touch",
        "target",
        "dmg",
        "aoe_dmg",
        "cooldown",
        "range",
        "crit",
        "td_screen",
        "factory_screen",
        "tutor_2",
        "tutor_dnd",
        "tutor_dnd2",
        "notif_desp1",
        "notif_desp3",
        "notif_desp5",
        "notif_desp7",
        "notif_desp28",
        "rate_filter_title",
        "rate_filter_like",
        "rate_filter_unlike",
        "sell_filter_title",
        "sell_filter_like",
        "sell_filter_unlike",
        "button_tutor_0",
        "button_tutor_1",
        "button_tutor_2",
        "button_tutor_3",
        "button_tutor_4",
        "button_tutor_5",
        "button_tutor_6",
        "button_tutor_7",
        "button_tutor_8",
        "button_tutor_9",
        "help_btn",
    };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(text_localization::Has(key));
    }
}

// Each message can be reached as a named constant and by key. Both are compared with the same
// literal, so the two routes cannot drift apart unnoticed.
TEST(MessageTable, KeepsTheGamesTextsToTheLetter) {
    using tl = text_localization;
    struct Case {
        std::string_view field;
        const char* key;
        std::string_view expected;
    };
    // Spaces and markup count as part of the text: " Nearest" begins with a space, and the
    // cooldown label ends in an opening <b>. Adjacent literals are joined by the compiler, so a
    // row split over several lines has no line break except where \n is written.
    const Case cases[] = {
        {tl::insuffiecent_res, "insuffiecent_res",
         "[ru]Недостаточно денег[/ru][en]Insufficient Resource[/en]"},
        {tl::invalid_pb2, "invalid_pb2",
         "[ru]<size=60><color=#ff0000ff>✖</color></size>\nЗДЕСЬ НЕЛЬЗЯ ПОСТРОИТЬ[/ru][en]<size=60>"
         "<color=#ff0000ff>✖</color></size>\nUNABLE TO BUILD HERE[/en]"},
        {tl::nearest, "nearest", "[ru]Ближайший[/ru][en] Nearest[/en]"},
        {tl::cooldown, "cooldown", "[ru]Перезаряд: <b>[/ru][en]Cooldown: <b>[/en]"},
        {tl::crit, "crit", "[ru] крит: [/ru][en] crit: [/en]"},
        {tl::help_btn, "help_btn", "[ru]Как играть  ?  [/ru][en]How to play  ?  [/en]"},
        {tl::rate_filter_like, "rate_filter_like",
         "[ru]<size=26>☺</size> Мне нравится[/ru][en]<size=26>☺</size> I LIKE IT ![/en]"},
        {tl::notif_desp1, "notif_desp1",
         "[ru]Защити базу, атакуй врага[/ru][en]Defend your base, attack your enemies[/en]"},
        {tl::notif_desp3, "notif_desp3",
         "[ru]Построй пушки и заводы техники[/ru][en]Build towers and unit factories[/en]"},
        {tl::notif_desp5, "notif_desp5", "[ru]Сыграем?[/ru][en]Let's play?[/en]"},
        {tl::notif_desp7, "notif_desp7", "[ru]Нажми чтобы играть[/ru][en]Tap to play[/en]"},
        {tl::notif_desp28, "notif_desp28", "[ru]ЗАЩИТИ СВОЮ БАЗУ![/ru][en]DEFEND YOUR BASE![/en]"},
        {tl::button_tutor_6, "button_tutor_6",
         "[ru]Это кнопка меню, одна из доступных опций - переиграть уровень[/ru][en]Menu. One of the options "
         "is "
         "a restart of the level.[/en]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.field, c.expected);
        EXPECT_EQ(tl::Get(c.key), c.expected);
    }
}

// Text does no trimming: "Target: " keeps its trailing space.
TEST(MessageTable, TextGivesTheCurrentLanguagesPart) {
    ZORV::test::LanguageGuard guard;
    ZORV::SetCurrentLanguage(Language::English);
    EXPECT_EQ(text_localization::Text("game_over"), "Game Over");
    EXPECT_EQ(text_localization::Text("target"), "Target: ");
    ZORV::SetCurrentLanguage(Language::Russian);
    EXPECT_EQ(text_localization::Text("game_over"), "Поражение");
    EXPECT_EQ(text_localization::Text("lvl_complete"), "Уровень завершен!");
}

TEST(MessageTable, UnknownKeyIsReportedAndShownAsAPlaceholder) {
    ZORV::test::LanguageGuard guard;
    const int before = engine::WarningCount();

    EXPECT_FALSE(text_localization::Has("no_such_message"));
    const std::string text = text_localization::Get("no_such_message");
    EXPECT_EQ(engine::WarningCount(), before + 1);
    EXPECT_EQ(text_localization::get_locale(Language::Russian, text), "??no_such_message??");
    EXPECT_EQ(text_localization::get_locale(Language::English, text), "??no_such_message??");

    ZORV::SetCurrentLanguage(Language::Russian);
    EXPECT_EQ(text_localization::Text("no_such_message"), "??no_such_message??");
    // An empty key gets the same frame with nothing between the marks, hence four of them.
    EXPECT_EQ(text_localization::Text(""), "????");
}

} // namespace
