#pragma once
// A computer player on the player's side. It reads the level (hands, money, free cells, routes, towers)
// and acts only through player commands sent like the window's controls send them, so a recording of its
// game replays without it. It acts at a person's pace, and never while the game is paused, the cards are
// moving or the level-start popup still holds the player back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/random.h"
#include "ui/player_command.h"

namespace engine {
class Engine;
}

namespace ZORV {

class BuildPlatform;
class UnitTower;

enum class AutoplayStyle {
    Full,  // towers on the routes, factories, upgrades, perks and early waves
    Cheap, // always the cheapest card on offer, nothing else
};

// "" or "full" -> Full, "cheap" -> Cheap; false for any other name.
bool ParseAutoplayStyle(const std::string& name, AutoplayStyle& out);

class Autoplay {
public:
    // Game time between two actions: a person needs a moment to pick a card and a cell.
    static constexpr double kActionInterval = 0.6;
    // Time the view needs to settle after a map switch before the next drop.
    static constexpr double kSwitchSettle = 0.8;
    // Waves called early at least this far apart.
    static constexpr double kNextWaveInterval = 6.0;

    // The bot draws from a generator of its own, seeded from the run's seed: drawing from the game's
    // would change the game, and a replay without the bot would then differ.
    Autoplay(AutoplayStyle style, uint64_t seed);

    // Called by the frame driver right before the frame's commands are carried out; sends at most one
    // command.
    void Tick(engine::Engine& eng);

    // Whether a person could act now: the level accepts interaction, the game runs, no card moves and no
    // drag is under way.
    static bool MayAct();

    struct Counts {
        int sent = 0;
        int cards = 0, upgrades = 0, perks = 0, waves = 0, switches = 0, skips = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    bool SkipTutorial();
    bool BuyPerk();
    bool PlayCard();
    bool PlayCheapest();
    bool Upgrade();
    bool CallWave(double now);
    // Plays the card on the cell, flying the view to the cell's map first when it is not on view.
    bool Drop(bool rightHand, int card, BuildPlatform* platform, int node);
    void Send(PlayerCommand c);

    AutoplayStyle style_;
    engine::Random rng_;
    double nextAction_ = 0;
    double lastWave_ = -1e9;
    bool skipSent_ = false;
    int64_t ticks_ = 0;         // frames the bot has looked at the game
    int64_t nextPressTick_ = 0; // the first frame a lesson panel's next button may be pressed again
    double lessonWaitFrom_ = -1; // game time the lesson level's wait for its first panel began
    bool lastWasSwitch_ = false;
    float spentDefence_ = 0, spentAttack_ = 0;
    Counts counts_;
};

} // namespace ZORV
