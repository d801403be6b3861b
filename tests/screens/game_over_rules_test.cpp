// What the end-of-level screen shows for each level and outcome, and the research names in both
// languages in unlock order.
#include <gtest/gtest.h>

#include <string>

#include "core/language.h"
#include "core/text_localization.h"
#include "screens/game_over_rules.h"

namespace {

using ZORV::GameOverFor;
using ZORV::Language;
using ::text_localization;

// Checks the end-of-level rules as plain functions, with no engine or scene. GameOverFor turns a
// level, an outcome and the stored rating flag into a view, and the tests compare its fields with
// fixed rows. Titles and messages are held as bilingual text that get_locale resolves for a given
// language, so the current language is not touched. In a row the first three fields are inputs and
// the rest are expected results.
struct Case {
    int level;
    bool won;
    bool rateDisabled;
    // In these rows cont follows won and restart is its opposite, so exactly one of the two
    // buttons shows.
    bool hint, cont, restart, rate;
    // The height goes with the rating button: 48 in the rows that show it, 56 in those that do
    // not.
    float height;
};

TEST(GameOverRules, ButtonsHintAndSizesByLevelAndOutcome) {
    const Case cases[] = {
        // level 2 never offers the rating, whatever was stored
        {2, true, false, false, true, false, false, 56},
        {2, false, false, false, false, true, false, 56},
        // elsewhere the rating shows until the player rated
        {3, true, false, false, true, false, true, 48},
        {3, true, true, false, true, false, false, 56},
        // the hint belongs to a level-9 win and a level-10 loss only
        {9, true, false, true, true, false, true, 48},
        {9, false, false, false, false, true, true, 48},
        {10, false, false, true, false, true, true, 48},
        {10, true, false, false, true, false, true, 48},
        {12, false, true, false, false, true, false, 56},
    };
    for (const Case& c : cases) {
        // The two level 3 wins share this trace text and differ only in rateDisabled; the expected
        // values in the failure tell them apart.
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.won ? " won" : " lost"));
        const ZORV::GameOverView v = GameOverFor(c.level, c.won, c.rateDisabled);
        EXPECT_EQ(v.showHint, c.hint);
        EXPECT_EQ(v.showContinue, c.cont);
        EXPECT_EQ(v.showRestart, c.restart);
        EXPECT_EQ(v.showRate, c.rate);
        EXPECT_EQ(v.buttonHeight, c.height);
    }
}

TEST(GameOverRules, WinTitleAndResearchInBothLanguages) {
    const ZORV::GameOverView v = GameOverFor(1, true, false);
    // A win names the finished level and the one after it, so level 1 gives 1 -> 2.
    EXPECT_EQ(text_localization::get_locale(Language::English, v.title), "LEVEL 1 -> LEVEL 2");
    EXPECT_EQ(text_localization::get_locale(Language::Russian, v.title), "УРОВЕНЬ 1 -> УРОВЕНЬ 2");
    EXPECT_EQ(text_localization::get_locale(Language::English, v.message),
              "Level Completed\nCommon Slowdown Tower unlocked");
    // Winning level 1 unlocks the common slowdown tower in Russian too.
    EXPECT_EQ(text_localization::get_locale(Language::Russian, v.message),
              "Уроверь завершен!\nИсследование завершено: Обычная башня замедления ");
    // The message has a second line for the unlocked research and sits at -10; the one-line win at
    // level 11 sits at -20.
    EXPECT_EQ(v.messageY, -10);
}

TEST(GameOverRules, ResearchNamesFollowTheUnlockOrder) {
    // Levels 0 and 10 lie just outside the levels that unlock something, and they give an empty
    // name in both languages.
    const struct {
        int level;
        const char* ru;
        const char* en;
    } rows[] = {
        {1, "Обычная башня замедления", "Common Slowdown Tower"},
        {2, "Редкая башня замедления", "Rare Slowdown Tower"},
        {5, "Редакая производственная площадка", "Rare Resource Factory"},
        {8, "Система наведения юнитов", "Guidance system"},
        {9, "Завод по производству танков", "Tank Units Factory"},
        {10, "", ""},
        {0, "", ""},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ZORV::ResearchRu(r.level), r.ru) << r.level;
        EXPECT_EQ(ZORV::ResearchEn(r.level), r.en) << r.level;
    }
}

TEST(GameOverRules, LateWinsAndLossesUseTheMessageTable) {
    // Level 11 unlocks nothing, so the message is the bare completion text with no second line.
    const ZORV::GameOverView win = GameOverFor(11, true, false);
    EXPECT_EQ(text_localization::get_locale(Language::English, win.message), "Level Completed");
    EXPECT_EQ(win.messageY, -20);
    // A loss names the current level alone, without the arrow to the next one.
    const ZORV::GameOverView loss = GameOverFor(4, false, false);
    EXPECT_EQ(text_localization::get_locale(Language::English, loss.message), "Game Over");
    EXPECT_EQ(text_localization::get_locale(Language::English, loss.title), "LEVEL 4");
}

} // namespace
