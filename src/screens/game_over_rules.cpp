/*
 * Works out what the end-of-level screen shows from the level, the result and the rating setting.
 * It touches no scene objects: GameOverFor returns a plain view of texts, flags and sizes for its
 * caller to apply. The research names come from a constant table that the menu's level
 * descriptions read too.
 */
#include "screens/game_over_rules.h"

#include <array>
#include <string_view>

#include "core/text_localization.h"

namespace ZORV {

namespace {

struct Research {
    std::string_view ru, en;
};

// Indexed by the level just won. The Russian names of levels 1 and 2 are given in unlock order (the
// slowdown unlocked first is the common one); the other names, typos included, are the game's own.
constexpr std::array<Research, 9> kResearch{{
    {"Обычная башня замедления", "Common Slowdown Tower"},
    {"Редкая башня замедления", "Rare Slowdown Tower"},
    {"Обычная башня поддержки", "Common Support Tower"},
    {"Редкая башня поддержки", "Rare Support Tower"},
    {"Редакая производственная площадка", "Rare Resource Factory"},
    {"Электростнация для телепорта", "Teleport Power Plant"},
    {"Заводская электростанция", "Factory Power Plant"},
    {"Система наведения юнитов", "Guidance system"},
    {"Завод по производству танков", "Tank Units Factory"},
}};

// Level 1 maps to entry 0 and level 9 to entry 8. Other levels give null, which the two name
// functions turn into an empty string.
const Research* ResearchOf(int level) {
    return level >= 1 && level <= int(kResearch.size()) ? &kResearch[size_t(level - 1)] : nullptr;
}

} // namespace

std::string ResearchRu(int level) {
    const Research* r = ResearchOf(level);
    return r ? std::string(r->ru) : std::string();
}

std::string ResearchEn(int level) {
    const Research* r = ResearchOf(level);
    return r ? std::string(r->en) : std::string();
}

GameOverView GameOverFor(int level, bool playerWon, bool rateDisabled) {
    GameOverView v;
    const std::string n = std::to_string(level);
    // The hint belongs to level 10: it shows after losing that level and after winning level 9,
    // which leads to it.
    v.showHint = (level == 10 && !playerWon) || (level == 9 && playerWon);
    v.showRestart = !playerWon;
    v.showContinue = playerWon;
    if (playerWon) {
        const std::string next = std::to_string(level + 1);
        v.title = "[ru]УРОВЕНЬ " + n + " -> УРОВЕНЬ " + next + "[/ru][en]LEVEL " + n + " -> LEVEL " + next + "[/en]";
        // The table ends at level 9, so later wins show the general message. Winning level 4 gives
        // "LEVEL 4 -> LEVEL 5" and "Rare Support Tower unlocked".
        if (level > 9) {
            v.message = std::string(text_localization::lvl_complete);
            v.messageY = -20;
        } else {
            v.message = "[ru]Уроверь завершен!\nИсследование завершено: " + ResearchRu(level) +
                        " [/ru][en]Level Completed\n" + ResearchEn(level) + " unlocked[/en]";
            v.messageY = -10;
        }
    } else {
        // A loss names only the current level and leaves messageY at the view's default.
        v.title = "[ru]УРОВЕНЬ " + n + "[/ru][en]LEVEL " + n + "[/en]";
        v.message = std::string(text_localization::game_over);
    }
    // Level 2 does not offer rating even when it is enabled. The button height follows this flag,
    // so it must be set first.
    v.showRate = !(level == 2 || rateDisabled);
    v.buttonHeight = v.showRate ? GameOverView::kCompactButton : GameOverView::kTallButton;
    return v;
}

std::string PauseTitle(int level) {
    const std::string n = std::to_string(level);
    return "[ru]УРОВЕНЬ " + n + "[/ru][en]LEVEL " + n + "[/en]";
}

} // namespace ZORV
