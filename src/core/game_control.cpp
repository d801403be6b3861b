/*
 * Keeps one level's game state and lives, and carries level progress, speeds and tutorial flags in
 * statics that outlast a scene reload. On Awake a start-up sequence reads the stored progress,
 * settles the level, shows the matching bases, publishes the instance and then starts the other
 * managers through hooks. During play, life changes go through static methods that act on the
 * published instance and end the game when life runs out. After a win, StoreWin has to run before
 * NextLevel: the reload runs start-up again, and a stored target level decides what is played.
 */
#include "core/game_control.h"

#include <algorithm>
#include <cmath>

#include "core/rsc_db.h"
#include "core/tdsave.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

namespace {

// These paths contain '/', which lets Show fall back to a lookup by full path when the lookup by
// name finds nothing.
constexpr const char* kBuildButtonsCanvas = "UI/UICamera/Canvas_BuildButtons";
constexpr const char* kEnemyMoney = "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/money";
constexpr const char* kEnemyLife = "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/ItemLife";
constexpr const char* kEnemyWave = "ZORV/UI/UICamera_Screen/Canvas_HUD/LayoutControl_enemy/ItemWave";

// The first-launch reminders: days after the first launch, message, intent data.
struct Reminder {
    int days;
    std::string_view text;
    const char* intent;
};

// May be null, as when no engine is current, so the code here tests the result before using it.
engine::Engine* Eng() {
    return engine::Engine::Current();
}

void Play(GameSound s) {
    if (GameControl::hooks.playSound) {
        GameControl::hooks.playSound(s);
    }
}

void SetTimeScale(float s) {
    if (Eng()) {
        engine::Time::SetTimeScale(s);
    }
}

} // namespace

// Lists the per-scene values by key. The statics are left out because they belong to the run, not
// to one scene's object.
void GameControl::VisitFields(engine::FieldVisitor& v) {
    v.Field("gameState", gameState);
    v.Field("playerWon", playerWon);
    v.Field("levelID", levelID);
    v.Field("capLife", capLife);
    v.Field("life", life);
    v.Field("lifeCap", lifeCap);
    v.Field("regenLife", regenLife);
    v.Field("lifeRegen", lifeRegen);
    v.Field("lifeRegenMul", lifeRegenMul);
    v.Field("lifeRegenCached", lifeRegenCached);
    v.Field("rscGainOnWin", rscGainOnWin);
    v.Field("perkRscGainOnWin", perkRscGainOnWin);
    v.Field("nextLevelName", nextLevelName);
    v.Field("mainMenuName", mainMenuName);
    v.Field("baseVariant", baseVariant);
}

// ------------------------------------------------------------------------------------ level rules

int GameControl::BaseVariantOf(int level) {
    if (level < 1) {
        return 0; // no level: no variant (callers show nothing)
    }
    if (level <= 3) {
        return level;
    }
    // Beyond level 3 the variants repeat in fours: 4 gives remainder 0 and becomes 4, 5 gives 1, 6
    // gives 2, 8 gives 4 again.
    int r = level % 4;
    return r == 0 ? 4 : r;
}

// Money grows with the square of the level, life in a straight line, and activity in a straight
// line until it is cut at 1. Level 1 gives money 0.62, life 0.9625 and activity 0.21; activity
// reaches its limit from level 15, where 7 * 0.15 = 1.05. The clamp keeps money near 12 million at
// most, at level 9999.
EnemyStrength GameControl::StrengthOf(int level) {
    EnemyStrength s;
    const float L = float(std::clamp(level, 0, kMaxLevel));
    s.kf_money = 0.5f + 0.12f * L * L;
    s.kf_life = (L * 0.1f + 2.4f) * 0.385f;
    s.enemy_activity_kf = std::min(1.0f, (L * 0.4f + 1.0f) * 0.15f);
    return s;
}

// With a nominal life of 20, level 1 gives 0.9625 * 20 = 19.25, so 19 lives; level 2 gives 20.02,
// so 20.
int GameControl::EnemyLifeOf(float kfLife) {
    return int(std::trunc(kfLife * float(GetLife())));
}

// These values repeat the initialisers in the class declaration, so a changed default or a new
// static has to be entered in both places.
void GameControl::ResetStatics() {
    instance.Set(nullptr);
    highestLevelID = 0;
    current_ui_state_is_active = true;
    current_lvl = 1;
    is_need_to_load_next_lvl = false;
    is_in_tutorial_mode = false;
    tutorial_step = 0;
    flag = -1;
    target_level = -1;
    slow_time_scale = 1.0f;
    quick_time_scale = 2.0f;
    pause_time_scale = 0.01f;
    enemy_strength = EnemyStrength{};
    start_level_override = -1;
    store_checked = false;
}

// ------------------------------------------------------------------------------------ start-up

void GameControl::Awake() {
    RunStartUp();
}

// The order of the steps matters: the level must be settled before bases and strength are derived
// from it, and the instance set before the managers start.
void GameControl::RunStartUp() {
    engine::Engine* eng = Eng();
    // Runs ahead of the first reads of the store below; the static flag keeps later scene reloads
    // from repeating it.
    if (!store_checked) {
        store_checked = true;
        TDSave::CheckStore();
    }

    // 1-3: the first-launch marker, the reminders, and the notification that opened the game.
    flag = TDSave::LoadFlag();
    if (flag != 1) {
        ScheduleFirstLaunchNotifications();
    }
    flag = 1;
    TDSave::StoreFlag(1);
    if (eng) {
        // The reminders carry their day number as intent, so opening the game from the three-day
        // one is reported as "notif_3".
        const std::string& intent = eng->notifications().LastOpenedIntent();
        if (!intent.empty()) {
            eng->analytics().CustomEvent("notif_" + intent);
        }
    }

    // 4-5: the level to play.
    target_level = start_level_override >= 0 ? (start_level_override >= 2 ? start_level_override : -1)
                                             : TDSave::LoadTargetLevel();
    // An override of 2 or more replaces the stored level, while 0 or 1 becomes -1 here. With -1,
    // current_lvl keeps the value it had before the reload.
    if (target_level != -1) {
        if (eng) {
            eng->analytics().CustomEvent("levelLoad", {{"target_level", target_level}});
        }
        // Steps back one level so that the advance below makes up the difference. Target 5 sets 4
        // here; the advance then reports level 4 complete, hides variant 4, moves to 5 and shows
        // variant 1.
        current_lvl = target_level - 1;
        is_need_to_load_next_lvl = true;
        Show(kEnemyMoney, true);
        Show(kEnemyLife, true);
        Show(kEnemyWave, false);
        // True for target level 2: the tutorial goes on from step 3 with 180 money instead of
        // starting over.
        if (current_lvl == 1) {
            is_in_tutorial_mode = true;
            tutorial_step = 3;
            // Only when a money manager exists; a missing one is not created here.
            if (!hooks.setPlayerMoney || !hooks.setPlayerMoney(180)) {
                engine::LogDebug("GameControl: no money manager yet; the 180 starting money is not set");
            }
        }
    } else if (current_lvl == 1) {
        is_in_tutorial_mode = true;
    }

    // 6: ads only once past the first level.
    if (current_lvl != 1 && eng) {
        // The test sees the level before the advance below, so a start with target level 2 still
        // counts as level 1 here; target 3 is the first that initializes ads.
        eng->ads().Initialize();
    }

    // 7.
    if (hooks.resetEnemyPurchaseCounters) {
        hooks.resetEnemyPurchaseCounters();
    }

    // 8: the level advance.
    if (is_need_to_load_next_lvl) {
        // Hiding the old bases and reporting completion both need the finished level's number, so
        // they come before the increment.
        ShowBaseVariant(BaseVariantOf(current_lvl), false);
        if (eng) {
            eng->analytics().LevelComplete(current_lvl);
        }
        current_lvl += 1;
        enemy_strength = StrengthOf(current_lvl);
        if (hooks.applyEnemyStrength) {
            hooks.applyEnemyStrength(enemy_strength);
        }
        baseVariant = BaseVariantOf(current_lvl);
        ShowBaseVariant(baseVariant, true);
        // Lowered once used; otherwise a later reload with no stored target would advance again
        // without a win.
        is_need_to_load_next_lvl = false;
    } else {
        baseVariant = BaseVariantOf(current_lvl);
        ShowBaseVariant(baseVariant, true);
    }

    // 9-10.
    instance.Set(this);
    // The instance is already set, so these hooks can use the static queries and reach this
    // object. The list holds pointers to avoid copying the functions, and its order is the
    // start-up order.
    for (auto* init :
         {&hooks.initObjectPools, &hooks.initTowerManager, &hooks.initPaths, &hooks.initSpawnManager}) {
        if (*init) {
            (*init)();
        }
    }
    // Taking the maximum means a scene with a lower levelID, or the default -1, leaves the record
    // as it was.
    highestLevelID = std::max(highestLevelID, levelID);
    engine::LogInfo("GameControl: level ", current_lvl);
}

// Builds the missing reminders as one batch. Without an engine nothing is scheduled.
void GameControl::ScheduleFirstLaunchNotifications() {
    engine::Engine* eng = Eng();
    if (!eng) {
        return;
    }
    auto& n = eng->notifications();
    // The id must match the channelId given to the notes below.
    n.RegisterChannel("channel_id", "Default Channel", "Generic notifications", 4);
    const Reminder reminders[] = {
        {1, text_localization::notif_desp1, "1"},    {3, text_localization::notif_desp3, "3"},
        {5, text_localization::notif_desp5, "5"},    {7, text_localization::notif_desp7, "7"},
        {28, text_localization::notif_desp28, "28"},
    };
    // One write for the whole schedule, before the first-launch flag: a start killed in between finds
    // its reminders already set and adds only those missing, never a second copy.
    std::vector<engine::Notification> batch;
    for (const Reminder& r : reminders) {
        if (n.HasIntent(r.intent)) {
            continue;
        }
        engine::Notification note;
        note.title = kDisplayName;
        note.text = text_localization::get_locale(r.text);
        note.largeIcon = "icon_0";
        note.autoCancel = true;
        note.intentData = r.intent;
        note.channelId = "channel_id";
        note.fireAfterSeconds = r.days * engine::Notification::kSecondsPerDay;
        batch.push_back(std::move(note));
    }
    n.ScheduleAll(std::move(batch));
}

// Switches the player's and the enemy's base together: variant 2 names "lvl2_my_base" and
// "lvl2_enemy_base". Variant 0 stands for no level and touches nothing.
void GameControl::ShowBaseVariant(int variant, bool show) {
    if (variant < 1) {
        return;
    }
    const std::string n = std::to_string(variant);
    Show("lvl" + n + "_my_base", show);
    Show("lvl" + n + "_enemy_base", show);
}

// Tries the name lookup first, then the full path if there is a '/'. A missing object is logged
// and skipped, so start-up goes on with an incomplete scene.
void GameControl::Show(std::string_view path, bool show) {
    engine::GameObject* obj = FindObject(path);
    if (!obj && path.find('/') != std::string_view::npos && Eng()) {
        obj = Eng()->world().FindPath(path);
    }
    if (!obj) {
        engine::LogWarning("GameControl: scene object \"", path, "\" not found; left as it is");
        return;
    }
    obj->SetActive(show);
}

void GameControl::Start() {
    StartRoutine(AfterSceneStart());
}

engine::Routine GameControl::AfterSceneStart() {
    // Every object that started with the scene has run its own start by the next frame.
    co_await engine::NextFrame();
    OnSceneStarted();
}

void GameControl::OnSceneStarted() {
    if (hooks.showLevelTitle) {
        hooks.showLevelTitle();
    }
    // One gain per resource type; missing entries gain nothing.
    if (int n = Rsc_DB::GetCount(); n > 0) {
        // Also cuts surplus entries when the list is longer than the number of resource types;
        // existing gains within the count are kept.
        rscGainOnWin.resize(size_t(n), 0.0f);
    }
}

void GameControl::OnDestroy() {
    instance.Release(this);
}

// ------------------------------------------------------------------------------------ life

void GameControl::FixedUpdate() {
    // At the cap the method stops before adding up, so the fraction already gathered waits until
    // life drops again.
    if (!regenLife || lifeRegen == 0 || (capLife && life >= lifeCap)) {
        return;
    }
    lifeRegenCached += lifeRegen * lifeRegenMul * float(gameObject().world().clock().fixedDeltaTime());
    // Lives are whole numbers, so the fraction is carried over: 1.25 gives one life and leaves
    // 0.25. The comparison is strict, so exactly 1 waits for a later step.
    if (lifeRegenCached > 1) {
        int n = int(std::floor(lifeRegenCached));
        GainLife(n);
        lifeRegenCached -= float(n);
    }
}

// Does nothing without an instance. Life has an upper limit only when capLife is set.
void GameControl::GainLife(int value) {
    GameControl* gc = instance.get();
    if (!gc || value == 0) {
        return;
    }
    if (gc->capLife) {
        if (gc->life >= GetLifeCap()) {
            return;
        }
        // With a cap of 10 and 8 lives, a gain of 5 is cut to 2.
        value = std::min(value, gc->lifeCap - gc->life);
    }
    gc->life += value;
    ZORV::OnLifeChanged(gc->life);
}

// Lowers life to no less than 0 and ends the game there. The heart-loss hook gets the full value,
// before that limit: losing 5 with 3 lives left passes 5.
void GameControl::LostLife(int value) {
    GameControl* gc = instance.get();
    // Units still arriving behind the result screen take nothing more.
    if (!gc || value == 0 || gc->gameState == _GameState::Over) {
        return;
    }
    engine::LogDebug("GameControl: life ", gc->life, ", losing ", value);
    if (hooks.playerHeartLoss) {
        hooks.playerHeartLoss(value);
    }
    gc->life = std::max(0, gc->life - value);
    ZORV::OnLifeChanged(gc->life);
    // Listeners have already been told about the 0 before the game ends. EndGame plays its own
    // sound, so the lost-life sound is kept for the other case.
    if (gc->life <= 0) {
        EndGame();
    } else {
        Play(GameSound::LostLife);
    }
}

// Applies only when life is capped. Raising a cap of 10 by 5 with 8 lives gives cap 15 and 13
// lives; lowering it by 4 instead gives cap 6 and trims life to 6.
void GameControl::ModifyLifeCap(int value) {
    GameControl* gc = instance.get();
    if (!gc || value == 0 || !gc->capLife) {
        return;
    }
    gc->lifeCap += value;
    if (value > 0) {
        gc->life += value;
    }
    gc->life = std::min(gc->life, gc->lifeCap);
    ZORV::OnLifeChanged(gc->life);
    // A cap brought down to nothing is a lost game, as losing the last life is.
    if (gc->life <= 0) {
        EndGame();
    }
}

void GameControl::ModifyLifeRegen(float value) {
    if (GameControl* gc = instance.get()) {
        gc->lifeRegen += value;
    }
}

void GameControl::ModifyLifeRegenMultiplier(float value) {
    if (GameControl* gc = instance.get()) {
        gc->lifeRegenMul += value;
    }
}

// ------------------------------------------------------------------------------------ queries

_GameState GameControl::GetGameState() {
    // Without an instance the state reads as Init, so the queries built on it answer not started,
    // not playing and not over.
    return instance ? instance->gameState : _GameState::Init;
}
bool GameControl::IsGameOver() {
    return GetGameState() == _GameState::Over;
}
bool GameControl::HasGameStarted() {
    return GetGameState() != _GameState::Init;
}
bool GameControl::IsGamePlaying() {
    return GetGameState() == _GameState::Playing;
}
bool GameControl::IsGamePaused() {
    return GetGameState() == _GameState::Paused;
}
bool GameControl::HasPlayerWon() {
    return instance && instance->playerWon;
}
int GameControl::GetCurrentLife() {
    return instance ? instance->life : 0;
}
int GameControl::GetLifeCap() {
    return instance ? instance->lifeCap : 0;
}
bool GameControl::CapLife() {
    return instance && instance->capLife;
}
int GameControl::GetBaseVariant() {
    return instance ? instance->baseVariant : 0;
}

int GameControl::GetEnemyLife() {
    if (hooks.enemyLife) {
        return hooks.enemyLife();
    }
    return EnemyLifeOf(enemy_strength.kf_life);
}

// Level and enemy values come from statics and are filled in even without an instance; state then
// stays "none".
GameSummary GameControl::Summary() {
    GameSummary g;
    g.level = current_lvl;
    g.kf_money = enemy_strength.kf_money;
    g.kf_life = enemy_strength.kf_life;
    g.enemy_activity = enemy_strength.enemy_activity_kf;
    g.enemy_life = GetEnemyLife();
    if (GameControl* gc = instance.get()) {
        static const char* const kStates[] = {"Init", "Playing", "Paused", "Over"};
        // The names are indexed by the enum's integer value, so their order must follow the enum.
        // The range check covers values outside the four, since the state can also be set through
        // VisitFields.
        int st = int(gc->gameState);
        g.state = st >= 0 && st < 4 ? kStates[st] : "Init";
        g.base_variant = gc->baseVariant;
        g.player_life = gc->life;
    }
    return g;
}

// ------------------------------------------------------------------------------------ flow

void GameControl::StartGame() {
    if (GameControl* gc = instance.get()) {
        gc->gameState = _GameState::Playing;
    }
}

// Repeated calls have no effect once the state is Over, so the result is announced once per game.
void GameControl::EndGame() {
    GameControl* gc = instance.get();
    if (!gc || gc->gameState == _GameState::Over) {
        return;
    }
    // The result follows from the remaining life alone. State and result are set before the sound
    // and the notification, so code reacting to them reads final values.
    gc->playerWon = gc->life > 0;
    gc->gameState = _GameState::Over;
    Play(gc->playerWon ? GameSound::PlayerWon : GameSound::PlayerLost);
    ZORV::OnGameOver(gc->playerWon);
}

void GameControl::StoreWin() {
    // A level asked for on the command line stands in for the stored one only until a win stores a real one.
    start_level_override = -1;
    // At level 9999 the target stays 9999; start-up then steps back to 9998 and advances to 9999
    // again.
    target_level = std::min(current_lvl + 1, kMaxLevel);
    TDSave::StoreTargetLevel(target_level);
}

// The label text is fixed, so it does not follow a changed slow_time_scale.
void GameControl::SetSpeedAndLabel() {
    SetTimeScale(slow_time_scale);
    if (hooks.setSpeedLabel) {
        hooks.setSpeedLabel("1x");
    }
}

void GameControl::NextLevel() {
    // Raised before the reload is asked for, so that a reload which happens at once sees it too.
    is_need_to_load_next_lvl = true;
    if (engine::Engine* eng = Eng()) {
        eng->ReloadScene();
    }
    SetSpeedAndLabel();
}

// Leaves the advance flag alone. With a stored target, start-up steps back and advances to the
// same level; without one, current_lvl simply stays.
void GameControl::RestartLevel() {
    if (hooks.restartLevel) {
        hooks.restartLevel();
    }
    if (engine::Engine* eng = Eng()) {
        eng->ReloadScene();
    }
    SetSpeedAndLabel();
}

// Even when no menu can be loaded the speed is reset, so the current scene goes on at
// slow_time_scale.
void GameControl::MainMenu() {
    engine::Engine* eng = Eng();
    GameControl* gc = instance.get();
    if (eng && gc && !gc->mainMenuName.empty()) {
        eng->LoadScene(gc->mainMenuName);
    } else {
        engine::LogWarning("GameControl: no main menu scene set; staying in this scene");
    }
    SetSpeedAndLabel();
}

void GameControl::InvalidAction(const std::string& msg) {
    ZORV::PopupMessage(msg);
    Play(GameSound::InvalidAction);
}

void GameControl::ui_state(bool is_active) {
    current_ui_state_is_active = is_active;
    if (hooks.uiStateChanged) {
        hooks.uiStateChanged(is_active);
    }
    Show(kBuildButtonsCanvas, is_active);
    // Life has not changed here; the notification is sent again so that listeners get the current
    // count after the switch.
    if (GameControl* gc = instance.get()) {
        ZORV::OnLifeChanged(gc->life);
    }
}

// The source text doubles as the analytics event name when need_log is set. The tutorial flag is
// cleared before the hook runs, and tutorial_step keeps its value.
void GameControl::skip_tutorial(const std::string& source, bool need_log) {
    engine::LogInfo("GameControl: tutorial skipped (", source, ")");
    if (need_log) {
        if (engine::Engine* eng = Eng()) {
            eng->analytics().CustomEvent(source);
        }
    }
    is_in_tutorial_mode = false;
    if (hooks.tutorialSkipped) {
        hooks.tutorialSkipped();
    }
}

engine::GameObject* GameControl::FindObject(std::string_view name) {
    engine::Engine* eng = Eng();
    return eng ? eng->world().FindObject(name) : nullptr;
}

// ------------------------------------------------------------------------------------ speeds

void GameControl::SetNormalSpeed() {
    SetTimeScale(slow_time_scale);
}
void GameControl::SetFastSpeed() {
    SetTimeScale(quick_time_scale);
}
void GameControl::SetPauseSpeed() {
    // The floor applies even if pause_time_scale is set to 0, which would otherwise stop time
    // completely.
    SetTimeScale(std::max(pause_time_scale, kMinPauseTimeScale));
}

} // namespace ZORV
