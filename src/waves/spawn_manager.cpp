/*
 * Waves move in a loop here: Spawn or an expired countdown reaches SpawnNextWave, which starts
 * SpawnWaveRoutine, and that runs two SpawnSubWaveRoutine columns per sub-wave until both counters
 * are down to 0. Units enter activeUnitList and their wave's activeUnitCount as they appear, and
 * CreepDestroyed, reached through the battle hooks, takes them out again. Whichever comes last,
 * the end of spawning or the loss of the last unit, leads to OnWaveCleared, which pays the wave
 * and opens the next request or countdown, or ends the level. Init numbers the waves by position,
 * and units carry a wave number back to find their wave.
 */
#include "waves/spawn_manager.h"

#include <algorithm>
#include <charconv>

#include "core/game_control.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "presentation/object_pool.h"
#include "units/battle_hooks.h"
#include "units/unit_creep.h"
#include "waves/path_route.h"
#include "waves/wave_hooks.h"

namespace ZORV {

namespace {

// The shortest text that reads back as the same float: 800 -> "800", 12.5 -> "12.5".
std::string Number(float v) {
    // The shortest form of a float fits well within 32 characters, so the error code is not
    // tested. to_chars writes no terminating zero, hence the string is built up to res.ptr.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

// Only the scene values pass through here; running state such as currentWaveIdx and tally keeps
// its in-class initial values.
void SpawnManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("endlessMode", endlessMode);
    v.Field("spawnCDType", spawnCDType);
    v.Field("skippable", skippable);
    v.Field("genWaveOnStart", genWaveOnStart);
    v.Field("autoStart", autoStart);
    v.Field("startTimer", startTimer);
    v.Field("waveList", waveList);
    v.Field("generator", generator);
}

void SpawnManager::Awake() {
    // A second manager whose claim fails stays inert: Start and FixedUpdate return at once for any
    // object that is not the instance.
    if (!instance.Claim(this)) {
        return;
    }
    activeUnitList.clear();
}

void SpawnManager::OnDestroy() {
    instance.Release(this);
}

void SpawnManager::Start() {
    if (instance.get() != this) {
        return;
    }
    // Endless mode takes precedence over genWaveOnStart and drops the authored waves for a single
    // generated one; SpawnNextWave appends the others as they are needed.
    if (endlessMode) {
        waveList = {generator.Generate(0)};
    } else if (genWaveOnStart) {
        // The authored list gives only the number of waves here: three authored entries become
        // three generated ones, for indexes 0, 1 and 2.
        std::vector<Wave> list;
        for (size_t i = 0; i < waveList.size(); ++i) {
            list.push_back(generator.Generate(int(i)));
        }
        waveList = std::move(list);
    }
    // This comes last because Spawn can start wave 0 straight away, so the list has to be final by
    // then.
    if (autoStart) {
        Spawn();
    }
}

// The countdown runs on the physics step. One that expires while a wave is still spawning is held at 0
// and starts the next wave once the spawning ends.
void SpawnManager::FixedUpdate() {
    if (instance.get() != this || spawnCDType == _SpawnCDType::None || GameControl::IsGameOver()) {
        return;
    }
    if (timeToNextWave > 0) {
        timeToNextWave -= float(engine::Time::fixedDeltaTime());
        if (timeToNextWave <= 0) {
            // The last step usually overshoots, for example 0.01 s left minus a 0.02 s step.
            // Clamping to 0 keeps the value apart from the negative one that means no countdown.
            timeToNextWave = 0;
            countdownExpired_ = true;
        }
    }
    if (countdownExpired_ && !spawning) {
        countdownExpired_ = false;
        SpawnNextWave();
    }
}

// ------------------------------------------------------------------------------------------ class-wide

void SpawnManager::Init() {
    // Init may be called before the manager has claimed the instance, so it then looks through the
    // current world and takes the first one found.
    if (!instance) {
        if (engine::World* w = engine::World::Current()) {
            for (SpawnManager* m : w->FindAll<SpawnManager>()) {
                instance.Set(m);
                break;
            }
        }
    }
    SpawnManager* m = instance.get();
    if (!m) {
        return;
    }
    // Emptied first so that a repeated Init does not list the same paths twice.
    m->pathList.clear();
    for (Path* p : WaveHooks::StartPaths()) {
        m->pathList.emplace_back(p);
    }
    for (size_t i = 0; i < m->waveList.size(); ++i) {
        // Outside endless mode GetListIndexFromWaveIndex treats the index as the position, so the
        // two must agree.
        m->waveList[i].waveIdx = int(i);
    }
}

// Handles a request for the next wave, from autoStart or from outside. Before the game has started
// readyToSpawn is enough. Afterwards a manager without countdowns also wants the map empty of
// living units, and one with countdowns accepts the request only when skippable is set.
void SpawnManager::Spawn() {
    SpawnManager* m = instance.get();
    if (!m || GameControl::IsGameOver() || !m->readyToSpawn) {
        return;
    }
    if (GameControl::HasGameStarted()) {
        if (m->spawnCDType == _SpawnCDType::None) {
            // Entries whose unit is gone read null and do not count as alive, so leftovers in the
            // list cannot block the request.
            const bool anyAlive = std::any_of(m->activeUnitList.begin(), m->activeUnitList.end(),
                                              [](const engine::Ref<Unit>& u) { return bool(u); });
            if (anyAlive) {
                return;
            }
        } else if (!m->skippable) {
            return;
        }
    }
    m->SpawnNextWave();
}

bool SpawnManager::IsEndlessMode() {
    return instance && instance->endlessMode;
}

int SpawnManager::GetTotalWaveCount() {
    return instance ? int(instance->waveList.size()) : 0;
}

int SpawnManager::GetCurrentWaveIndex() {
    return instance ? instance->currentWaveIdx : 0;
}

float SpawnManager::GetTimeToNextWave() {
    return instance ? instance->timeToNextWave : -1;
}

// Share of the countdown still to run: 2 s left of 5 s gives 0.4. After SpawnNextWave both values
// are -1, so the ratio is 1 until a countdown begins. The zero test avoids a division by zero.
float SpawnManager::GetTimeToNextWaveRatio() {
    if (!instance || instance->timeToNextWaveFull == 0) {
        return 0;
    }
    return instance->timeToNextWave / instance->timeToNextWaveFull;
}

bool SpawnManager::OnFinalWave() {
    // The cast comes before the subtraction, so an empty list gives -1 instead of wrapping around.
    // In endless mode the newest wave is also the last in the list, which is why the callers here
    // test endlessMode as well.
    return instance && instance->currentWaveIdx >= int(instance->waveList.size()) - 1;
}

MatchTally SpawnManager::GetTally() {
    return instance ? instance->tally : MatchTally{};
}

// The pointer leads into the instance's own list, so it must not outlive the manager, and entries
// can read null. Adding or removing units while iterating over it invalidates the iterators.
std::vector<engine::Ref<Unit>>* SpawnManager::GetActiveUnitList() {
    return instance ? &instance->activeUnitList : nullptr;
}

void SpawnManager::AddActiveUnit(Unit* u) {
    if (instance && u) {
        instance->activeUnitList.emplace_back(u);
    }
}

void SpawnManager::RemoveActiveUnit(Unit* u) {
    if (!instance || !u) {
        return;
    }
    auto& list = instance->activeUnitList;
    // Units back in their pool read null; they go as well.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [u](const engine::Ref<Unit>& r) { return !r || r.get() == u; }),
               list.end());
}

// The source itself is not left out: if it is active and in the target group, its distance of 0
// normally puts it in the result.
std::vector<Unit*> SpawnManager::GetUnitsWithinRange(const Unit* src, float range, _TargetGroup tgtGroup) {
    return src ? GetUnitsWithinRange(src->GetPos(), range, tgtGroup) : std::vector<Unit*>{};
}

std::vector<Unit*> SpawnManager::GetUnitsWithinRange(engine::Vec3 pos, float range, _TargetGroup tgtGroup) {
    std::vector<Unit*> out;
    if (!instance) {
        return out;
    }
    for (const auto& r : instance->activeUnitList) {
        Unit* u = r.get();
        if (!u) {
            continue;
        }
        // Only Ground and Air filter; any other group value lets both flying and walking units
        // through.
        if ((tgtGroup == _TargetGroup::Ground && u->IsFlying()) ||
            (tgtGroup == _TargetGroup::Air && !u->IsFlying())) {
            continue;
        }
        // The range is measured to the unit's edge and the limit is excluded: with radius 0.5 and
        // range 3, a unit at 3.4 is in and one at exactly 3.5 is out.
        if (engine::Distance(pos, u->GetPos()) < u->unitRadius + range) {
            out.push_back(u);
        }
    }
    return out;
}

// Takes a unit out of the match, whether it died or arrived. The tally must look for the unit in
// the list before RemoveActiveUnit erases it. The wave is then found through the unit's waveIdx,
// and it clears only if its spawning has ended and no unit is left.
void SpawnManager::CreepDestroyed(UnitCreep* creep, bool reachDest) {
    SpawnManager* m = instance.get();
    if (!m || !creep) {
        return;
    }
    // Counted once: a unit already gone (an arrival whose body is hit on the way out) is not listed.
    const bool listed = std::any_of(m->activeUnitList.begin(), m->activeUnitList.end(),
                                    [creep](const engine::Ref<Unit>& r) { return r.get() == creep; });
    if (listed) {
        const bool orange = creep->is_orange();
        int& n = reachDest ? (orange ? m->tally.arrived_orange : m->tally.arrived_blue)
                           : (orange ? m->tally.killed_orange : m->tally.killed_blue);
        ++n;
    }
    RemoveActiveUnit(creep);
    const int li = m->GetListIndexFromWaveIndex(creep->waveIdx);
    if (li < 0) {
        return;
    }
    Wave& w = m->waveList[size_t(li)];
    if (reachDest) {
        // One arrival is enough to lose the clean flag, and nothing here sets it again.
        w.clean = false;
    }
    w.activeUnitCount -= 1;
    if (!w.CheckClear()) {
        return;
    }
    if (w.cleared) {
        engine::LogWarning("Error? Wave already cleared?");
        return;
    }
    m->OnWaveCleared(li);
}

// Does for a unit dropped by another unit what SpawnUnit and the column routine do together for a
// regular one: list entry, id, tally and wave count. If the parent is the last unit of a fully
// spawned wave, this call has to come before the parent's CreepDestroyed, or the count reaches 0
// and the wave is paid while the new unit lives.
void SpawnManager::SubUnitSpawned(UnitCreep* creep) {
    SpawnManager* m = instance.get();
    if (!m || !creep) {
        return;
    }
    m->activeUnitList.emplace_back(creep);
    m->totalCreepCount += 1;
    creep->instanceID = m->totalCreepCount;
    ++(creep->is_orange() ? m->tally.spawned_orange : m->tally.spawned_blue);
    const int li = m->GetListIndexFromWaveIndex(creep->waveIdx);
    if (li < 0) {
        return;
    }
    Wave& w = m->waveList[size_t(li)];
    w.activeUnitCount += 1;
    if (w.cleared) {
        engine::LogWarning("Spawning subwave for cleared wave?");
    }
}

void SpawnManager::ClearCleanWaveFlag(int waveIdx) {
    SpawnManager* m = instance.get();
    if (!m) {
        return;
    }
    const int li = m->GetListIndexFromWaveIndex(waveIdx);
    if (li >= 0) {
        m->waveList[size_t(li)].clean = false;
    }
}

// ---------------------------------------------------------------------------------------- per instance

void SpawnManager::GenerateWave() {
    for (size_t i = 0; i < waveList.size(); ++i) {
        waveList[i] = generator.Generate(int(i));
    }
}

// Reopens the gate that SpawnNextWave closes; until then Spawn ignores requests.
void SpawnManager::ReadyToSpawn() {
    readyToSpawn = true;
    ZORV::OnEnableSpawn();
}

void SpawnManager::StartSpawnCountDown(float d) {
    SetTimeToNextWave(d);
    ZORV::OnSpawnCountDown();
}

// With six waves in the list the limit is 6 with an enemy side and 4 without; with three it is 3
// either way. Endless mode gives -1 and 4.
int SpawnManager::WaveCountLimit() const {
    const int count = int(waveList.size());
    if (WaveHooks::EnemyMode()) {
        return endlessMode ? -1 : count;
    }
    return endlessMode ? kWavesWithoutEnemy : std::min(kWavesWithoutEnemy, count);
}

// Inputs: the wave list, the game state and the enemy side. Starts wave currentWaveIdx + 1, or ends the
// level in a scene without an enemy side once its waves are played; outside endless mode nothing starts
// past the end of the list.
void SpawnManager::SpawnNextWave() {
    if (!GameControl::HasGameStarted()) {
        GameControl::StartGame();
    }
    if (spawning) {
        return;
    }
    const bool enemyMode = WaveHooks::EnemyMode();
    const int limit = WaveCountLimit();
    // Leaves before any state changes, so currentWaveIdx stays on the final wave and OnFinalWave
    // keeps holding while its units are fought. With three waves and index 2, 2 + 1 >= 3 stops
    // here.
    if (enemyMode && limit >= 0 && currentWaveIdx + 1 >= limit) {
        return;
    }
    readyToSpawn = false;
    // Drops a countdown still running, so a wave requested early is not followed by another when
    // the old time would have run out.
    timeToNextWaveFull = timeToNextWave = -1;
    countdownExpired_ = false;
    currentWaveIdx += 1;
    // Without an enemy side the request after the last wave ends the level: with four waves, the
    // fifth call raises the index to 4 and 4 >= 4.
    if (!enemyMode && currentWaveIdx >= limit) {
        GameControl::EndGame();
        return;
    }
    if (endlessMode) {
        // The first endless wave was already generated by Start, so only later calls append. This
        // keeps wave 0 at position 0, wave 1 at position 1 and so on.
        if (is_first_time && !waveList.empty()) {
            is_first_time = false;
        } else {
            is_first_time = false;
            waveList.push_back(generator.Generate(currentWaveIdx));
        }
    }
    if (currentWaveIdx >= int(waveList.size())) {
        return;
    }
    // Set before the routine is started, so that any further request is turned away from this
    // point on.
    spawning = true;
    ++tally.waves_started;
    StartRoutine(SpawnWaveRoutine(currentWaveIdx));
    ZORV::OnNewWave(currentWaveIdx + 1);
    BattleHooks::PlaySound("newWave");
}

// Endless mode compares the stored indexes and falls back to position 0 when none matches, so -1
// there means an empty list.
int SpawnManager::GetListIndexFromWaveIndex(int waveIdx) const {
    if (!endlessMode) {
        return waveIdx >= 0 && waveIdx < int(waveList.size()) ? waveIdx : -1;
    }
    for (size_t i = 0; i < waveList.size(); ++i) {
        if (waveList[i].waveIdx == waveIdx) {
            return int(i);
        }
    }
    return waveList.empty() ? -1 : 0;
}

UnitCreep* SpawnManager::SpawnUnit(const UnitCreep* prototype, int waveIdx, Path* path,
                                   const SubWave* subWave, bool is_orange) {
    if (!prototype) {
        return nullptr;
    }
    // Without a path the unit appears where its prototype stands.
    const engine::Vec3 at = path ? path->GetSpawnPoint() : prototype->transform().position();
    engine::GameObject* o = ObjectPoolManager::Spawn(prototype, at, engine::Quat::Identity());
    UnitCreep* c = o ? o->GetComponent<UnitCreep>() : nullptr;
    if (!c) {
        return nullptr;
    }
    // A pooled unit can still carry values from its last use. The resets come first because a
    // sub-wave value of -1 means keeping the unit's own, which must then be the fresh one.
    c->ResetHP();
    c->ResetSH();
    c->ResetSpeed();
    c->ResetRscGainOnDestroy();
    if (subWave) {
        c->SetHP(is_orange ? subWave->orange_HP : subWave->blue_HP);
        c->SetSH(subWave->SH);
        c->SetSpeed(subWave->speed);
        c->SetRscGainOnDestroy(subWave->overrideRscGain ? &subWave->rscGain : nullptr);
    }
    c->Init(waveIdx, WaveHooks::RouteOf(path), -1, -1, true, false);
    // Raised before it is assigned, so ids start at 1. SubUnitSpawned draws from the same counter,
    // which keeps ids distinct within one manager. Adding the unit to activeUnitList and to its
    // wave's count is left to the caller.
    totalCreepCount += 1;
    c->instanceID = totalCreepCount;
    ++(c->is_orange() ? tally.spawned_orange : tally.spawned_blue);
    return c;
}

// Both languages travel in one string between their tags. The health goes through Number because
// std::to_string would print 800 as 800.000000.
std::string SpawnManager::AnnounceText(bool orange, int count, float hp) {
    const std::string c = std::to_string(count);
    const std::string h = Number(hp);
    if (orange) {
        return "[ru]\n<size=24>Наша база атакована</size>\n\n\n\n<size=25>" + c + " юнита(ов) x " + h +
               " HP</size>[/ru][en]<size=24>Our base is under attack</size>\n\n\n\n<size=25>" + c +
               " UNITS x " + h + " HP</size>[/en]";
    }
    return "[ru]<size=24>Наши юниты атакуют вражескую базу</size>\n\n\n\n<size=25>" + c + " юнита(ов) x " +
           h + " HP</size>[/ru][en]<size=24>The attack on enemy base in progress</size>\n\n\n\n<size=25>" +
           c + " UNITS x " + h + " HP</size>[/en]";
}

// One per started wave: runs every sub-wave's two columns at once, then the end-of-spawning duties. The
// wave list may grow while it waits, so waves are addressed by position, never held by reference.
engine::Routine SpawnManager::SpawnWaveRoutine(int listIdx) {
    spawning = true;
    const bool enemyMode = WaveHooks::EnemyMode();
    if (!enemyMode) {
        enemy_panel::set_wave(waveList[size_t(listIdx)].waveIdx + 1, kWavesWithoutEnemy);
    }
    const int n = int(waveList[size_t(listIdx)].subWaveList.size());
    // Set before any column starts, because each column takes one off its counter when it ends. A
    // wave without sub-waves skips the wait below.
    subSpawning = subSpawning_orange = subSpawning_blue = n;
    for (int i = 0; i < n; ++i) {
        StartRoutine(SpawnSubWaveRoutine(listIdx, i, false));
        StartRoutine(SpawnSubWaveRoutine(listIdx, i, true));
    }
    while (subSpawning_orange > 0 || subSpawning_blue > 0) {
        co_await engine::NextFrame();
    }
    AfterSpawning();

    Wave& w = waveList[size_t(listIdx)];
    // Lets CheckClear succeed from now on. Before this, a count of 0 may only mean that the first
    // units died while later ones were still due.
    w.spawned = true;
    const bool final = !endlessMode && OnFinalWave();
    // The other countdown types are served by OnWaveCleared. The final wave starts no countdown,
    // since nothing follows it.
    if (spawnCDType == _SpawnCDType::Spawned && !final) {
        StartSpawnCountDown(w.timeToNextWave);
        if (skippable) {
            ReadyToSpawn();
        }
    }
    spawning = false;
    // A wave that put no unit on the map is cleared now; no unit will ever leave it.
    if (waveList[size_t(listIdx)].CheckClear() && !waveList[size_t(listIdx)].cleared) {
        // Also reached when all units were lost before the spawning ended: their CreepDestroyed
        // calls found spawned still false and left the clearing to this point.
        OnWaveCleared(listIdx);
    }
}

// The tutorial moments (first match only) and the enemy corner's refresh at the end of a wave's spawning.
void SpawnManager::AfterSpawning() {
    // The branches exclude one another: while the tutorial is at step 0 or 3, the moments of
    // levels 3 and 5 are not considered, even if the tutorial's own moment has already fired.
    if (GameControl::is_in_tutorial_mode && GameControl::tutorial_step == 0) {
        if (!tutor1_done) {
            tutor1_done = true;
            WaveHooks::TutorialMoment("tutorial_1");
        }
    } else if (GameControl::is_in_tutorial_mode && GameControl::tutorial_step == 3) {
        // Level 2's lesson gets its money once per load; level 1 sits at step 3 during its own lesson.
        if (!tutor2_5_done && GameControl::current_lvl != 1) {
            tutor2_5_done = true;
            if (GameControl::hooks.setPlayerMoney) {
                GameControl::hooks.setPlayerMoney(kTutorialMoney);
            }
            EconomyHooks::UpdateAvailabilityToBuy(kTutorialMoney);
            WaveHooks::TutorialMoment("tutorial2_5");
        }
    } else if (GameControl::current_lvl == 3 && !upgrade_tutorial_shown) {
        upgrade_tutorial_shown = true;
        WaveHooks::TutorialMoment("tutorial_upgrade");
    } else if (GameControl::current_lvl == 5 && !again_tutorial_shown) {
        again_tutorial_shown = true;
        WaveHooks::TutorialMoment("tutorial_again");
    }
    if (WaveHooks::EnemyMode()) {
        WaveHooks::ShowModeButton();
        if (enemy_panel* p = enemy_panel::instance.get()) {
            p->update_life();
        }
    }
}

// Runs one colour's column. With a delay of 1 s, three units, a spacing of 2.5 s and a factor of
// 1, units appear at 1, 3.5 and 6 s. A column without a prefab still waits out its delay and then
// reports itself done.
engine::Routine SpawnManager::SpawnSubWaveRoutine(int listIdx, int subIdx, bool orange) {
    // A copy: the record does not change while it spawns, and the list may move.
    const SubWave sw = waveList[size_t(listIdx)].subWaveList[size_t(subIdx)];
    co_await engine::WaitSeconds(orange ? sw.orange_delay : sw.blue_delay);
    const UnitCreep* prefab = (orange ? sw.orange_prefab : sw.blue_prefab).get();
    if (prefab) {
        waveList[size_t(listIdx)].subWaveList[size_t(subIdx)].current_prefab = engine::Ref<UnitCreep>(prefab);
        Path* path = (orange ? sw.orange_path : sw.blue_path).get();
        const float kf = orange ? SubWave::orange_spacing_kf : SubWave::blue_spacing_kf;
        const int waveIdx = waveList[size_t(listIdx)].waveIdx;
        for (int i = 0; i < sw.spawnCount; ++i) {
            // Read again for each unit, as the prefab may have gone during the wait. Breaking out
            // still reaches the counter below, without which SpawnWaveRoutine would wait forever.
            prefab = (orange ? sw.orange_prefab : sw.blue_prefab).get();
            if (!prefab) {
                break;
            }
            // A failed spawn is not counted, so the wave does not wait for a unit that never
            // appeared.
            if (UnitCreep* c = SpawnUnit(prefab, waveIdx, path, &sw, orange)) {
                activeUnitList.emplace_back(c);
                waveList[size_t(listIdx)].activeUnitCount += 1;
            }
            if (i == 0 && EconomyHooks::IsInteractAvailable()) {
                const bool towersView = WaveHooks::IsInTowersMode();
                // The && belongs to the blue branch alone: orange is announced outside the towers
                // view, blue inside it and only with an enemy side.
                if (orange ? !towersView : towersView && WaveHooks::EnemyMode()) {
                    ZORV::PopupMessageLong(
                        AnnounceText(orange, sw.spawnCount, orange ? sw.orange_HP : sw.blue_HP));
                }
            }
            // No wait follows the last unit, so the column ends with it and does not hold back the
            // countdown.
            if (i + 1 < sw.spawnCount) {
                co_await engine::WaitSeconds(sw.spacing * kf);
            }
        }
    }
    (orange ? subSpawning_orange : subSpawning_blue) -= 1;
    // With orange at 0 and blue at 2 this reads 2; it reaches 0 only when both colours are done.
    subSpawning = std::max(subSpawning_orange, subSpawning_blue);
}

// The clearing path of a wave: its rewards, then the next request or countdown, or the end of the level
// once the final wave has started and every wave is cleared.
void SpawnManager::OnWaveCleared(int listIdx) {
    BattleHooks::PlaySound("waveCleared");
    waveList[size_t(listIdx)].Cleared();
    ++tally.waves_cleared;
    if (endlessMode || !OnFinalWave()) {
        if (spawnCDType == _SpawnCDType::None) {
            ReadyToSpawn();
        } else if (spawnCDType == _SpawnCDType::Cleared) {
            if (skippable) {
                ReadyToSpawn();
            }
            StartSpawnCountDown(waveList[size_t(listIdx)].timeToNextWave);
        }
        return;
    }
    // Waves can overlap, so the final one may clear first. If wave 3 of 3 is cleared while wave 2
    // still has units, the level goes on until wave 2 clears and comes through here.
    const bool allCleared =
        std::all_of(waveList.begin(), waveList.end(), [](const Wave& w) { return w.cleared; });
    if (allCleared) {
        GameControl::EndGame();
    }
}

// The hooks hold no manager: each call looks up the current instance, so they can be installed
// before a scene has one and remain valid when it changes.
void InstallWaveHooks() {
    BattleHooks::creepDestroyed = [](UnitCreep* c, bool reachDest) {
        SpawnManager::CreepDestroyed(c, reachDest);
    };
    BattleHooks::subUnitSpawned = [](UnitCreep* c) { SpawnManager::SubUnitSpawned(c); };
    BattleHooks::clearCleanWaveFlag = [](int waveIdx) { SpawnManager::ClearCleanWaveFlag(waveIdx); };
    GameControl::hooks.initSpawnManager = [] { SpawnManager::Init(); };
    InstallPathRoutes();
}

void RegisterWaveComponents(engine::ComponentRegistry& r) {
    r.Register<SpawnManager>();
    InstallWaveHooks();
}

} // namespace ZORV
