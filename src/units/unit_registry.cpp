#include "units/unit_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "units/unit.h"

namespace ZORV {

namespace {
// Physics step and frame of the running engine: creeps only walk in physics steps, so a grid built within
// one of them stays within one walking step of the truth until the next.
uint64_t CurrentStamp() {
    engine::World* w = engine::World::Current();
    if (!w) {
        return 0;
    }
    const auto& c = w->clock();
    return (uint64_t(c.frameCount()) << 32) ^ uint64_t(c.fixedStepCount()) ^
           (c.inFixedStep() ? 1ull << 63 : 0);
}
// Cells far beyond any map share the edge cell, so that wild positions (a creep flung by a bad speed) and
// the cell arithmetic after them stay within int; the exact distance test decides anyway.
int CellOf(float v) {
    constexpr double kFarthest = double(1 << 24);
    const double c = std::floor(double(v) / double(UnitRegistry::kCell));
    if (!(c > -kFarthest)) {
        return c != c ? 0 : -int(kFarthest);
    }
    return c < kFarthest ? int(c) : int(kFarthest);
}
} // namespace

void UnitRegistry::Add(std::vector<Unit*>& list, Unit* u) {
    if (std::find(list.begin(), list.end(), u) == list.end()) {
        list.push_back(u);
    }
}

void UnitRegistry::Remove(std::vector<Unit*>& list, Unit* u) {
    auto it = std::find(list.begin(), list.end(), u);
    if (it != list.end()) {
        list.erase(it);
    }
}

void UnitRegistry::AddCreep(Unit* c) {
    Add(creeps_, c);
    gridStamp_ = kNoStamp;
    ++changes_;
}

void UnitRegistry::RemoveCreep(Unit* c) {
    Remove(creeps_, c);
    gridStamp_ = kNoStamp;
    ++changes_;
}

void UnitRegistry::RebuildGrid(uint64_t stamp) {
    // Counting sort of the creeps by bucket: count, sum the counts into bucket ends, then place each
    // creep from the last one back so that every bucket keeps joining order.
    const size_t n = creeps_.size();
    bucketStart_.assign(kBuckets + 1, 0);
    cells_.resize(n);
    entries_.resize(n);
    maxCreepRadius_ = 0;
    // Creeps and their objects lie all over the heap: each is asked for a few creeps ahead of its turn.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            __builtin_prefetch(creeps_[i + kAhead]);
            __builtin_prefetch(&creeps_[i + kAhead]->unitRadius);
        }
        if (i + kAhead / 2 < n) {
            __builtin_prefetch(&creeps_[i + kAhead / 2]->transform());
        }
        const Unit* c = creeps_[i];
        engine::Vec3 p = c->GetPos();
        int cx = CellOf(p.x), cz = CellOf(p.z);
        cells_[i] = {int(i), cx, cz, p.x, p.z, c->unitRadius, &c->transform()};
        ++bucketStart_[Bucket(cx, cz)];
        maxCreepRadius_ = std::max(maxCreepRadius_, c->unitRadius);
    }
    for (size_t b = 1; b <= kBuckets; ++b) {
        bucketStart_[b] += bucketStart_[b - 1];
    }
    for (size_t i = n; i-- > 0;) {
        const Entry& e = cells_[i];
        entries_[--bucketStart_[Bucket(e.cx, e.cz)]] = e;
    }
    gridStamp_ = stamp;
}

// Candidates come from the grid cells around `pos`, widened by one cell for creeps that walked since the
// grid was built; the exact test then uses the current positions and the output keeps joining order.
void UnitRegistry::CreepsInRange(engine::Vec3 pos, float range, _TargetGroup group, std::vector<Unit*>& out) {
    out.clear();
    if (AreaAnswers(pos, range, group, out)) {
        return;
    }
    FindInRange(pos, range, group);
    for (int i : found_) {
        out.push_back(creeps_[size_t(i)]);
    }
}

void UnitRegistry::FindInRange(engine::Vec3 pos, float range, _TargetGroup group) {
    uint64_t stamp = CurrentStamp();
    if (stamp != gridStamp_) {
        RebuildGrid(stamp);
    }
    float reach = std::max(0.f, range) + maxCreepRadius_ + kCell;
    int x0 = CellOf(pos.x - reach), x1 = CellOf(pos.x + reach);
    int z0 = CellOf(pos.z - reach), z1 = CellOf(pos.z + reach);
    found_.clear();
    if (int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > int64_t(kBuckets)) {
        // A very wide query: every creep is a candidate.
        for (size_t i = 0; i < creeps_.size(); ++i) {
            if (Accepts(creeps_[i], pos, range, group)) {
                found_.push_back(int(i));
            }
        }
        return;
    }
    // A creep farther than `reach` on the ground when the grid was built cannot have come within
    // range since, so it is dropped without touching the creep itself. A negative range accepts by
    // its magnitude, so only the cells bound that query.
    const float cut = range >= 0 ? reach * reach : std::numeric_limits<float>::infinity();
    near_.clear();
    for (int cx = x0; cx <= x1; ++cx) {
        for (int cz = z0; cz <= z1; ++cz) {
            const size_t b = Bucket(cx, cz);
            for (uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
                const Entry& e = entries_[k];
                if (e.cx != cx || e.cz != cz) {
                    continue;
                }
                float dx = e.x - pos.x, dz = e.z - pos.z;
                if (dx * dx + dz * dz <= cut) {
                    near_.push_back(k);
                }
            }
        }
    }
    // The exact test of Accepts with the radius of the grid's build (radii do not change in play);
    // the positions are read now, a few candidates ahead.
    constexpr size_t kAhead = 4;
    const size_t m = near_.size();
    for (size_t j = 0; j < m; ++j) {
        if (j + kAhead < m) {
            __builtin_prefetch(entries_[near_[j + kAhead]].t);
        }
        const Entry& e = entries_[near_[j]];
        if (group != _TargetGroup::All) {
            const bool flying = creeps_[size_t(e.idx)]->IsFlying();
            if ((group == _TargetGroup::Ground && flying) || (group == _TargetGroup::Air && !flying)) {
                continue;
            }
        }
        const float r = range + e.radius;
        if ((e.t->position() - pos).SqrLength() < r * r) {
            found_.push_back(e.idx);
        }
    }
    // Only the hits are put back in joining order.
    std::sort(found_.begin(), found_.end());
}

UnitRegistry::AreaScope::AreaScope(engine::Vec3 centre, float range, float splash) {
    if (areaOpen_) {
        return;
    }
    owner_ = true;
    if (CurrentStamp() != gridStamp_) {
        RebuildGrid(CurrentStamp());
    }
    // A splash query sits where a creep was found: at most range + the largest radius from the centre.
    const float radius = std::max(0.f, range) + maxCreepRadius_ + std::max(0.f, splash);
    // Gathered a little wider than needed, so that rounding never leaves out a creep a query would take.
    FindInRange(centre, radius * 1.001f + 1e-3f, _TargetGroup::All);
    // What the exact test reads, taken from the grid's records: the creeps themselves stay untouched.
    area_.clear();
    for (int i : found_) {
        const Entry& c = cells_[size_t(i)];
        area_.push_back({creeps_[size_t(i)], c.t->position(), c.radius});
    }
    areaCentre_ = centre;
    areaRadius_ = radius;
    areaChanges_ = changes_;
    areaOpen_ = true;
}

UnitRegistry::AreaScope::~AreaScope() {
    if (owner_) {
        areaOpen_ = false;
        area_.clear();
    }
}

// The same test as Accepts, on the positions gathered: nothing moved since, or `changes_` would differ.
bool UnitRegistry::AreaAnswers(engine::Vec3 pos, float range, _TargetGroup group, std::vector<Unit*>& out) {
    if (!areaOpen_ || areaChanges_ != changes_ || !(range >= 0) ||
        engine::Distance(pos, areaCentre_) + range > areaRadius_) {
        return false;
    }
    for (const AreaCreep& a : area_) {
        if (group != _TargetGroup::All) {
            const bool flying = a.unit->IsFlying();
            if ((group == _TargetGroup::Ground && flying) || (group == _TargetGroup::Air && !flying)) {
                continue;
            }
        }
        float r = range + a.radius;
        if ((a.pos - pos).SqrLength() < r * r) {
            out.push_back(a.unit);
        }
    }
    return true;
}

bool UnitRegistry::Accepts(const Unit* c, engine::Vec3 pos, float range, _TargetGroup group) {
    if (group == _TargetGroup::Ground && c->IsFlying()) {
        return false;
    }
    if (group == _TargetGroup::Air && !c->IsFlying()) {
        return false;
    }
    float r = range + c->unitRadius;
    return (c->GetPos() - pos).SqrLength() < r * r;
}

void UnitRegistry::AttackableTowersInRange(engine::Vec3 pos, float range, std::vector<Unit*>& out) {
    out.clear();
    for (Unit* t : towers_) {
        if (t->IsResource() || t->IsPreview() || t->name().find("Tower_Block_base") != std::string::npos) {
            continue;
        }
        float r = range + t->unitRadius;
        if ((t->GetPos() - pos).SqrLength() < r * r) {
            out.push_back(t);
        }
    }
}

} // namespace ZORV
