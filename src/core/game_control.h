#pragma once
// Game control: the game state, the player's lives, the level number and its progression across scene
// reloads, the game speeds, the tutorial flags and the start-up sequence of the level scene.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

// The enemy's strength factors for one level.
struct EnemyStrength {
    float kf_money = 0.5f;
    float kf_life = 0.5f;
    float enemy_activity_kf = 0.15f;
};

// The state of the game flow in one record, for the headless run's summary line.
struct GameSummary {
    int level = 1;
    float kf_money = 0.5f;
    float kf_life = 0.5f;
    float enemy_activity = 0.15f;
    int base_variant = 0;
    std::string state = "none"; // "Init", "Playing", "Paused", "Over", or "none" without a game control
    int player_life = 0;
    int enemy_life = 0;
};

enum class GameSound { PlayerWon, PlayerLost, LostLife, InvalidAction };

// Duties of managers from other subsystems, filled in by their registration. An empty entry is skipped:
// a façade does nothing when its manager is missing.
struct GameControlHooks {
    // Start-up, in this order.
    std::function<void()> initObjectPools;
    std::function<void()> initTowerManager;
    std::function<void()> initPaths;
    std::function<void()> initSpawnManager;
    // Sets the player's first resource; false when there is no money manager (then nothing is written).
    std::function<bool(int amount)> setPlayerMoney;
    // The card hand's enemy spending totals back to 10 and 1.
    std::function<void()> resetEnemyPurchaseCounters;
    // The factors of a level advance: the enemy panel's money and life factors (and its life recomputed),
    // the card hand's activity factor, and new empty lists of used enemy cards.
    std::function<void(const EnemyStrength&)> applyEnemyStrength;
    // A restart of the level, before the reload: new empty lists of used enemy cards.
    std::function<void()> restartLevel;
    // The enemy's current lives, when an enemy panel exists.
    std::function<int()> enemyLife;
    std::function<void(int value)> playerHeartLoss;
    std::function<void(GameSound)> playSound;
    std::function<void(const std::string& label)> setSpeedLabel;
    std::function<void()> showLevelTitle;
    // ui_state: the help button off (when hidden), the enemy panel's counters.
    std::function<void(bool isActive)> uiStateChanged;
    // skip_tutorial: screen scrolling back on, camera auto-zoom off, the HUD in play mode.
    std::function<void()> tutorialSkipped;
};

class GameControl : public engine::Component {
    ZORV_COMPONENT(GameControl)
public:
    // Scene values.
    _GameState gameState = _GameState::Init;
    bool playerWon = false;
    int levelID = -1;
    bool capLife = false;
    int life = 10;
    int lifeCap = 10;
    bool regenLife = false;
    float lifeRegen = 0;
    float lifeRegenMul = 1;
    float lifeRegenCached = 0;
    std::vector<float> rscGainOnWin;
    int perkRscGainOnWin = 0;
    std::string nextLevelName;
    std::string mainMenuName;
    // The base variant this level shows (1-4); 0 until start-up has shown one.
    int baseVariant = 0;

    // Kept across scene reloads.
    static inline engine::Singleton<GameControl> instance;
    static inline int highestLevelID = 0;
    static inline bool current_ui_state_is_active = true;
    static inline int current_lvl = 1;
    static inline bool is_need_to_load_next_lvl = false;
    static inline bool is_in_tutorial_mode = false;
    static inline int tutorial_step = 0;
    static inline int flag = -1;
    static inline int target_level = -1;
    // The highest level number the game plays or stores; beyond it the enemy's strength, lives and money
    // would leave int. Winning it plays it again.
    static constexpr int kMaxLevel = 9999;
    static inline float slow_time_scale = 1.0f;
    static inline float quick_time_scale = 2.0f;
    static inline float pause_time_scale = 0.01f;
    // The enemy factors last set by a level advance (process-start values until then).
    static inline EnemyStrength enemy_strength;
    static inline GameControlHooks hooks;
    // The preference store is looked over once per run, at the first start-up.
    static inline bool store_checked = false;
    // The game's display name: the title of its notifications.
    static constexpr const char* kDisplayName = "ZORV";
    // The slowest a pause may go: a paused game still creeps on.
    static constexpr float kMinPauseTimeScale = 0.01f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The level rules.
    static int BaseVariantOf(int level);
    static EnemyStrength StrengthOf(int level);
    // The enemy's lives for a life factor: the integer part of the nominal full life times the factor.
    static int EnemyLifeOf(float kfLife);

    // Makes every start-up play `level` as if it had been reached by winning the level before, whatever the
    // store holds, until a win stores the next one; 1 or less plays as if nothing was ever won. Nothing is
    // written. -1 cancels.
    static void SetStartLevelOverride(int level) { start_level_override = level; }
    static inline int start_level_override = -1;
    // Back to the values at process start (tests, a new game from a tool). Hooks stay.
    static void ResetStatics();

    static bool IsGameOver();
    static bool HasGameStarted();
    static bool IsGamePlaying();
    static bool IsGamePaused();
    static bool HasPlayerWon();
    static int GetHighestLevelID() { return highestLevelID; }
    static int GetLife() { return 20; }
    // The player's lives now (0 without a game control).
    static int GetCurrentLife();
    static int GetLifeCap();
    static bool CapLife();
    static int GetBaseVariant();
    static _GameState GetGameState();
    // The enemy's lives: the enemy panel's count when one exists, else what the factors give.
    static int GetEnemyLife();
    static GameSummary Summary();

    static void GainLife(int value);
    static void LostLife(int value);
    static void ModifyLifeCap(int value);
    static void ModifyLifeRegen(float value);
    static void ModifyLifeRegenMultiplier(float value);

    static void StartGame();
    static void EndGame();
    // Stores the next level after a win, as the game-over screen does.
    static void StoreWin();
    static void NextLevel();
    static void RestartLevel();
    static void MainMenu();
    static void InvalidAction(const std::string& msg);
    static void ui_state(bool is_active);
    static void skip_tutorial(const std::string& source, bool need_log);
    static engine::GameObject* FindObject(std::string_view name);

    // Game speeds through the engine's time scale.
    static void SetNormalSpeed();
    static void SetFastSpeed();
    static void SetPauseSpeed();

private:
    void RunStartUp();
    void ScheduleFirstLaunchNotifications();
    void ShowBaseVariant(int variant, bool show);
    void OnSceneStarted();
    engine::Routine AfterSceneStart();
    static void SetSpeedAndLabel();
    static void Show(std::string_view path, bool show);
};

} // namespace ZORV
