#pragma once
// The level's wave controller: starts each wave by countdown or request, runs its blue and orange columns
// as timed routines that put units on the start paths of both maps, keeps every living unit it spawned,
// counts each wave down as its units die or arrive, pays the wave reward once and ends the level when the
// waves run out.
#include <string>
#include <vector>

#include "core/enums.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/singleton.h"
#include "waves/spawn_generator.h"
#include "waves/wave.h"

namespace engine {
class ComponentRegistry;
}

namespace ZORV {

class Path;
class Unit;
class UnitCreep;

// When the countdown to the next wave starts.
enum class _SpawnCDType { Spawned = 0, Cleared = 1, None = 2 };

// What a match has seen so far, for the end-of-run summary. Units dropped by other units count as
// spawned too, so spawned = killed + arrived + still on the map, per side.
struct MatchTally {
    int spawned_blue = 0, spawned_orange = 0;
    int killed_blue = 0, killed_orange = 0;   // died, not arrived
    int arrived_blue = 0, arrived_orange = 0; // reached the base at the end of their path
    int waves_started = 0, waves_cleared = 0;
};

class SpawnManager : public engine::Component {
    ZORV_COMPONENT(SpawnManager)
public:
    // Scene values.
    bool endlessMode = false;
    _SpawnCDType spawnCDType = _SpawnCDType::Spawned;
    bool skippable = true;
    bool genWaveOnStart = false;
    bool autoStart = false;
    float startTimer = 5; // not used
    SpawnGenerator generator;
    std::vector<Wave> waveList; // without endless mode its length is the number of waves

    // Running state.
    std::vector<engine::Ref<Path>> pathList;
    int currentWaveIdx = -1;
    float timeToNextWaveFull = -1;
    float timeToNextWave = -1; // -1 while no countdown runs
    std::vector<engine::Ref<Unit>> activeUnitList;
    int totalCreepCount = 0;
    bool readyToSpawn = true;
    bool is_first_time = true;
    bool spawning = false;
    int subSpawning = 0, subSpawning_blue = 0, subSpawning_orange = 0;
    // The tutorial moments of the first lesson fire at most once per scene load.
    bool tutor1_done = false, tutor2_5_done = false;
    // Starts empty with every load of the scene.
    MatchTally tally;

    static inline engine::Singleton<SpawnManager> instance;
    // Shown once per run.
    static inline bool upgrade_tutorial_shown = false;
    static inline bool again_tutorial_shown = false;
    // Scenes without an enemy side have this many waves.
    static constexpr int kWavesWithoutEnemy = 4;
    // Money the second lesson starts its factory step with.
    static constexpr int kTutorialMoney = 180;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- class-wide, acting on the instance ----
    static void Init();
    static void Spawn();
    static bool IsEndlessMode();
    static int GetTotalWaveCount();
    static int GetCurrentWaveIndex();
    static float GetTimeToNextWave();
    static float GetTimeToNextWaveRatio();
    static bool OnFinalWave();
    // The tally of the scene's spawn manager; all zero without one.
    static MatchTally GetTally();
    static std::vector<engine::Ref<Unit>>* GetActiveUnitList();
    static void AddActiveUnit(Unit* u);
    static void RemoveActiveUnit(Unit* u);
    // Active units, in list order, closer than their radius + `range`, of the target group.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* src, float range, _TargetGroup tgtGroup);
    static std::vector<Unit*> GetUnitsWithinRange(engine::Vec3 pos, float range, _TargetGroup tgtGroup);
    static void CreepDestroyed(UnitCreep* creep, bool reachDest);
    static void SubUnitSpawned(UnitCreep* creep);
    static void ClearCleanWaveFlag(int waveIdx);

    // ---- per instance ----
    void SetTimeToNextWave(float t) { timeToNextWaveFull = timeToNextWave = t; }
    void GenerateWave();
    void UpdateGeneratorUnitList() { generator.UpdateUnitList(); }
    void ReadyToSpawn();
    void StartSpawnCountDown(float d);
    void SpawnNextWave();
    // Position in waveList of the wave with index `waveIdx`; -1 when there is none.
    int GetListIndexFromWaveIndex(int waveIdx) const;
    UnitCreep* SpawnUnit(const UnitCreep* prototype, int waveIdx, Path* path, const SubWave* subWave,
                         bool is_orange);

    // The announcement of a column's first unit.
    static std::string AnnounceText(bool orange, int count, float hp);

private:
    engine::Routine SpawnWaveRoutine(int listIdx);
    engine::Routine SpawnSubWaveRoutine(int listIdx, int subIdx, bool orange);
    void OnWaveCleared(int listIdx);
    void AfterSpawning();
    // Waves that may start: the list's length, at most four without an enemy side, -1 for no limit.
    int WaveCountLimit() const;
    bool countdownExpired_ = false;
};

// Registers the spawn manager with the scene loader and plugs it into the units' and game control's hooks.
void RegisterWaveComponents(engine::ComponentRegistry& r);
void InstallWaveHooks();

} // namespace ZORV
