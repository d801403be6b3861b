#include "summary.h"

#include <cstdio>
#include <cstdlib>

#include <cstdio>

#include "core/game_control.h"
#include "economy/enemy_panel.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "platform/audio/audio.h"
#include "presentation/camera_control.h"
#include "screens/pause_screen.h"
#include "platform/ui/ui_widgets.h"
#include "ui/apply_command.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

nlohmann::json BuildSummary(engine::Engine& eng, const RunTimes& t) {
    const engine::Clock& clock = eng.world().clock();
    nlohmann::json s;
    s["scene"] = eng.activeSceneName();
    s["frames"] = clock.frameCount();
    s["game_time"] = clock.time();
    s["physics_steps"] = clock.fixedStepCount();
    s["steps"] = clock.fixedStepCount();
    s["objects_alive"] = eng.world().AliveObjectCount();
    // Widgets moved during the last frame are placed by the next layout pass, which a drawn frame has
    // already run: the hash is of the placed state, drawn or not.
    engine::UpdateUILayout(eng.world());
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(eng.StateHash()));
    s["hash"] = hash;
    // ZORV_STATE_LIST=FILE writes what the hash covers, object by object, to compare two runs.
    if (const char* list = std::getenv("ZORV_STATE_LIST"); list && *list) {
        if (std::FILE* f = std::fopen(list, "w")) {
            const std::string text = eng.StateListing();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    s["wall_ms"] = t.wallMs;
    s["loop_ms"] = t.loopMs;
    s["speedup"] = t.loopMs > 0 ? clock.time() / (t.loopMs / 1000.0) : 0.0;
    s["startup_ms"] = t.startupMs;

    const ZORV::GameSummary game = ZORV::GameControl::Summary();
    s["level"] = game.level;
    s["kf_money"] = game.kf_money;
    s["kf_life"] = game.kf_life;
    s["enemy_activity"] = game.enemy_activity;
    s["base_variant"] = game.base_variant;
    s["state"] = game.state;
    if (ZORV::GameControl::IsGameOver()) {
        s["winner"] = ZORV::GameControl::HasPlayerWon() ? "player" : "enemy";
    } else {
        s["winner"] = nullptr;
    }
    s["player_life"] = game.player_life;
    s["enemy_life"] = game.enemy_life;
    s["player_money"] = ZORV::RscManager::instance ? ZORV::RscManager::GetMoney() : 0;
    s["enemy_money"] = enemy_panel::current_money;

    const ZORV::MatchTally tally = ZORV::SpawnManager::GetTally();
    s["waves_started"] = tally.waves_started;
    s["waves_cleared"] = tally.waves_cleared;
    s["spawned_blue"] = tally.spawned_blue;
    s["spawned_orange"] = tally.spawned_orange;
    s["killed_blue"] = tally.killed_blue;
    s["killed_orange"] = tally.killed_orange;
    s["arrived_blue"] = tally.arrived_blue;
    s["arrived_orange"] = tally.arrived_orange;

    // Towers standing on either side, factories and plants included, the two bases not.
    int towersPlayer = 0, towersEnemy = 0;
    for (const ZORV::UnitTower* tw : ZORV::TowerManager::GetActiveTowerList()) {
        if (tw && !ZORV::IsBaseTower(tw)) {
            ++(tw->is_enemy() ? towersEnemy : towersPlayer);
        }
    }
    s["towers_player"] = towersPlayer;
    s["towers_enemy"] = towersEnemy;
    // Level steps taken by the towers standing on each side, for the balance report.
    int upgradesPlayer = 0, upgradesEnemy = 0;
    for (const ZORV::UnitTower* tw : ZORV::TowerManager::GetActiveTowerList()) {
        if (tw && !ZORV::IsBaseTower(tw)) {
            (tw->is_enemy() ? upgradesEnemy : upgradesPlayer) += tw->level;
        }
    }
    s["upgrades_player"] = upgradesPlayer;
    s["upgrades_enemy"] = upgradesEnemy;
    // The view, which no replay reproduces: the hash leaves it out.
    if (const ZORV::CameraControl* rig = ZORV::CameraControl::instance.get()) {
        const engine::Camera* cam = ZORV::CameraControl::GetMainCam();
        s["camera_x"] = rig->transform().position().x;
        s["camera_z"] = rig->transform().position().z;
        s["camera_fov"] = cam ? cam->fieldOfView : 0.0f;
        s["camera_towers_screen"] = ZORV::CameraControl::IsInTowersMode();
    }
    s["commands_run"] = t.commandsRun;
    s["commands_applied"] = t.commandsApplied;
    s["pause_menu_open"] = ZORV::UIPauseScreen::IsShown();
    s["time_scale"] = engine::Time::timeScale();
    s["sound_paused"] = engine::Audio().paused();
    return s;
}
