#pragma once
// What units need from the managers of other subsystems (money, lives, waves, the tower manager, the game
// state). Each manager installs its part when it starts; an empty hook gives the quiet answer noted beside
// it, so units also run in small test scenes with no managers at all.
#include <functional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/engine/math.h"

namespace ZORV {

class Unit;
class UnitCreep;
class UnitTower;

// How a gain reaches the money logic (each kind passes its own perk adjustment).
enum class _GainType { Generic = 0, CreepKilled = 1, WaveCleared = 2, RscTower = 3 };

struct BattleHooks {
    BattleHooks() = delete;

    static inline std::function<int()> resourceCount;    // empty: the resource catalogue's count (at least 1)
    static inline std::function<_GameState()> gameState; // empty: the game control's, Playing without one
    static inline std::function<bool()> gameStarted;     // empty: the game control's, true without one
    // Pays `gain` to the player, or to the computer opponent when `toEnemy`.
    static inline std::function<void(const std::vector<float>& gain, _GainType, bool toEnemy)> gainRsc;
    static inline std::function<bool(const std::vector<float>& cost, bool enemy)>
        hasSufficientRsc;                                                                   // empty: true
    static inline std::function<bool(const std::vector<float>& cost, bool enemy)> spendRsc; // empty: true
    static inline std::function<float()> sellMultiplier;                                    // empty: 1
    static inline std::function<void(int)> playerLostLife;  // empty: GameControl::LostLife
    static inline std::function<void(int)> playerGainLife;  // empty: GameControl::GainLife
    static inline std::function<bool()> enemyModeAvailable; // empty: false
    static inline std::function<void(int)> enemyLostLife;
    // The spawn manager's side of a creep's life.
    static inline std::function<void(UnitCreep*, bool reachDest)> creepDestroyed;
    static inline std::function<void(UnitCreep*)> subUnitSpawned;
    static inline std::function<void(int waveIdx)> clearCleanWaveFlag;
    // The tower manager: removal from its lists, the platform node freed, and the builder of a replacement
    // (returns the new tower or null).
    static inline std::function<void(UnitTower*)> removeTower;
    static inline std::function<UnitTower*(UnitTower* prototype, UnitTower* replaced, bool useRsc)>
        buildTower;
    static inline std::function<float()> gridSize; // empty: 1
    // Both card hands grow by one slot (a finished "Player Base" upgrade).
    static inline std::function<void()> addHandSlot;
    // A tower placed in the scene before the game starts registers itself with the tower manager.
    static inline std::function<void(UnitTower*)> preBuildTower;
    // Plays a sound clip or an audio cue ("buildStart", "buildComplete", "upgradeStart", "upgradeComplete",
    // "towerSold") by name.
    static inline std::function<void(const std::string& name)> playSound;
    static void PlaySound(const std::string& name) {
        if (playSound && !name.empty()) {
            playSound(name);
        }
    }
    // A unit's or shot's own clip at a world point (heard from that side of the screen).
    static inline std::function<void(const std::string& clip, engine::Vec3 pos)> playSoundAt;
    static void PlaySound(const std::string& clip, engine::Vec3 pos) {
        if (playSoundAt && !clip.empty()) {
            playSoundAt(clip, pos);
        }
    }
    // Named text of the message table in the device language; empty: the core message table.
    static inline std::function<std::string(const std::string& name)> message;

    // The part of a bilingual text in the device language; empty: the core localiser.
    static inline std::function<std::string(const std::string& text)> localize;

    static int ResourceCount();
    static _GameState GameState();
    static bool GameStarted();
    static void PlayerLostLife(int n);
    static void PlayerGainLife(int n);
    static bool EnemyModeAvailable() { return enemyModeAvailable && enemyModeAvailable(); }
    static void EnemyLostLife(int n) {
        if (enemyLostLife) {
            enemyLostLife(n);
        }
    }
    static void GainRsc(const std::vector<float>& gain, _GainType type, bool toEnemy) {
        if (gainRsc) {
            gainRsc(gain, type, toEnemy);
        }
    }
    static bool SpendRsc(const std::vector<float>& cost, bool enemy) {
        return !spendRsc || spendRsc(cost, enemy);
    }
    static bool HasSufficientRsc(const std::vector<float>& cost, bool enemy) {
        return !hasSufficientRsc || hasSufficientRsc(cost, enemy);
    }
    static float SellMultiplier() { return sellMultiplier ? sellMultiplier() : 1.f; }
    static float GridSize() { return gridSize ? gridSize() : 1.f; }
    static std::string Message(const std::string& name);
    static std::string Localize(const std::string& text);
    static void Clear();
};

} // namespace ZORV
