#pragma once
// The active towers and creeps of the scene, for range queries. Units join while enabled and leave when
// disabled, so the lists hold live units only; nobody keeps them across frames.
#include <cstdint>
#include <vector>

#include "core/enums.h"
#include "platform/engine/math.h"

namespace engine {
class Transform;
}

namespace ZORV {

class Unit;

class UnitRegistry {
public:
    UnitRegistry() = delete;
    static void AddCreep(Unit* c);
    static void RemoveCreep(Unit* c);
    static void AddTower(Unit* t) { Add(towers_, t); }
    static void RemoveTower(Unit* t) { Remove(towers_, t); }
    static const std::vector<Unit*>& Creeps() { return creeps_; }
    static const std::vector<Unit*>& Towers() { return towers_; }
    // A creep was put somewhere else than a walking step takes it (placed at a start, warped).
    static void CreepTeleported() {
        gridStamp_ = kNoStamp;
        ++changes_;
    }

    // Creeps of `group` whose distance from `pos` is below `range` + their radius, in joining order. Radii
    // are read when the grid is built (once per physics step and frame); positions at the query.
    static void CreepsInRange(engine::Vec3 pos, float range, _TargetGroup group, std::vector<Unit*>& out);
    // Towers creeps may attack (no resource towers, factories or base blocks) within `range` + radius.
    static void AttackableTowersInRange(engine::Vec3 pos, float range, std::vector<Unit*>& out);

    // While a scope is open, and until a creep joins, leaves or is put elsewhere, range queries whose disc
    // lies inside the scope's are answered from the creeps it gathered, without reading the creeps again.
    // An area attack opens one for its own query and the splashes around every creep it hits; nothing walks
    // meanwhile. Scopes do not nest: an inner one leaves the outer in place.
    class AreaScope {
    public:
        // Every query within `range` of `centre`, and every query within `splash` of a creep found so.
        AreaScope(engine::Vec3 centre, float range, float splash);
        ~AreaScope();
        AreaScope(const AreaScope&) = delete;
        AreaScope& operator=(const AreaScope&) = delete;

    private:
        bool owner_ = false;
    };

    // Cell size of the creep grid, and how far a creep may walk in one physics step between two rebuilds
    // of the grid (one cell: 100 units per second).
    static constexpr float kCell = 2.0f;

private:
    struct Entry {
        int idx;    // position in creeps_
        int cx, cz; // cell
        float x, z; // ground position when the grid was built
        float radius;
        const engine::Transform* t; // read for the exact test, without going through the creep
    };
    static constexpr uint64_t kNoStamp = ~uint64_t(0);
    static constexpr size_t kBuckets = 1024;
    static void Add(std::vector<Unit*>& list, Unit* u);
    static void Remove(std::vector<Unit*>& list, Unit* u);
    static void RebuildGrid(uint64_t stamp);
    // The joining-order positions in creeps_ of what CreepsInRange answers, into found_.
    static void FindInRange(engine::Vec3 pos, float range, _TargetGroup group);
    static bool Accepts(const Unit* c, engine::Vec3 pos, float range, _TargetGroup group);
    static size_t Bucket(int cx, int cz) {
        return (size_t(uint32_t(cx) * 73856093u ^ uint32_t(cz) * 19349663u)) % kBuckets;
    }

    static inline std::vector<Unit*> creeps_;
    static inline std::vector<Unit*> towers_;
    // The grid as one flat list ordered by bucket (joining order within a bucket): bucket b holds
    // entries_[bucketStart_[b], bucketStart_[b + 1]). Rebuilt in place, so steady play does not allocate.
    static inline std::vector<Entry> entries_;
    static inline std::vector<uint32_t> bucketStart_;
    static inline std::vector<Entry> cells_; // per creep, in joining order
    static inline std::vector<int> found_;
    static inline std::vector<uint32_t> near_; // entries_ positions that pass the cell test
    static inline float maxCreepRadius_ = 0;
    static inline uint64_t gridStamp_ = kNoStamp;

    // The open area scope: creeps within areaRadius_ (+ their radius) of areaCentre_, in joining order,
    // with what the exact test reads of them.
    struct AreaCreep {
        Unit* unit;
        engine::Vec3 pos;
        float radius;
    };
    static bool AreaAnswers(engine::Vec3 pos, float range, _TargetGroup group, std::vector<Unit*>& out);
    static inline std::vector<AreaCreep> area_;
    static inline bool areaOpen_ = false;
    static inline engine::Vec3 areaCentre_;
    static inline float areaRadius_ = 0;
    static inline uint64_t areaChanges_ = 0;
    // Counts creeps joining, leaving and being put elsewhere.
    static inline uint64_t changes_ = 0;
};

} // namespace ZORV
