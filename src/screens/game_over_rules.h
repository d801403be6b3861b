#pragma once
// What the end-of-level and pause screens show for a level and an outcome: titles, the message with the
// research a win unlocks, and which buttons appear at which size. Kept apart from the widgets so the rules
// read as one table and can be checked without a scene.
#include <string>

namespace ZORV {

struct GameOverView {
    std::string title;   // bilingual
    std::string message; // bilingual
    float messageY = -10; // anchored y of the message label
    bool showHint = false;
    bool showContinue = false;
    bool showRestart = false;
    bool showRate = false;
    // Continue and restart are 200 wide, lower beside the rate button and taller alone. The heights are a
    // finger's size at the least (48 and 56 rather than 35 and 50).
    float buttonHeight = kCompactButton;
    static constexpr float kCompactButton = 48, kTallButton = 56;
};

// The research a win of `level` unlocks, in both languages; "" for levels without one.
std::string ResearchRu(int level);
std::string ResearchEn(int level);

GameOverView GameOverFor(int level, bool playerWon, bool rateDisabled);
// The pause menu's title.
std::string PauseTitle(int level);

} // namespace ZORV
