#pragma once
// What the waves need from parts of the game that plug in later (the perk bookkeeping of cleared waves,
// the card hand's shuffle) or that tests replace (the start paths, the enemy side). An empty hook gives
// the answer noted beside it. The towers the generator reads come from EconomyHooks::ActiveTowers.
#include <functional>
#include <vector>

namespace ZORV {

class CreepRoute;
class Path;

struct WaveHooks {
    WaveHooks() = delete;

    // The start paths of both maps. Empty: Path::GetAllStartingPath().
    static inline std::function<std::vector<Path*>()> startPaths;
    // The scene has an enemy side. Empty: enemy_panel::is_enemy_mode_avaiable().
    static inline std::function<bool()> enemyMode;
    // Lives paid for a cleared wave after the perks adjusted `base`. Empty: `base`.
    static inline std::function<int(int base)> lifeGainOnWaveCleared;
    // The perks are told that wave `wave` (1-based) was cleared. Empty: nothing.
    static inline std::function<void(int wave)> perkWaveCleared;
    // The wave's research points go to the perk currency. Empty: nothing.
    static inline std::function<void(int amount)> perkRscGain;
    // The card hand's list shuffle. Empty: a Fisher-Yates shuffle on the engine's generator.
    static inline std::function<void(std::vector<int>&)> shuffle;

    // The route a creep walks from start path `p`. Empty: none, so spawned units stand at the spawn point.
    static inline std::function<CreepRoute*(Path* p)> routeOf;
    // UIHUDButton.is_in_towers_mode: the player's own map is on view. Empty: true.
    static inline std::function<bool()> isInTowersMode;
    // A tutorial moment at the end of a wave's spawning ("tutorial_1", "tutorial2_5", "tutorial_upgrade",
    // "tutorial_again"): the tutorials fly the camera, pause and show the lesson. Empty: nothing.
    static inline std::function<void(const char* name)> tutorialMoment;
    // The HUD's mode button is shown (a wave has spawned in a scene with an enemy side). Empty: nothing.
    static inline std::function<void()> showModeButton;

    static std::vector<Path*> StartPaths();
    static CreepRoute* RouteOf(Path* p) { return routeOf && p ? routeOf(p) : nullptr; }
    static bool IsInTowersMode() { return !isInTowersMode || isInTowersMode(); }
    static void TutorialMoment(const char* name) {
        if (tutorialMoment) {
            tutorialMoment(name);
        }
    }
    static void ShowModeButton() {
        if (showModeButton) {
            showModeButton();
        }
    }
    static bool EnemyMode();
    static int LifeGainOnWaveCleared(int base) {
        return lifeGainOnWaveCleared ? lifeGainOnWaveCleared(base) : base;
    }
    static void PerkWaveCleared(int wave) {
        if (perkWaveCleared) {
            perkWaveCleared(wave);
        }
    }
    static void PerkRscGain(int amount) {
        if (perkRscGain && amount != 0) {
            perkRscGain(amount);
        }
    }
    static void Shuffle(std::vector<int>& list);
    static void Clear();
};

} // namespace ZORV
