#include "units/unit_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine.h"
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
int CellOf(float v) {
    return int(std::floor(v / UnitRegistry::kCell));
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
}

void UnitRegistry::RemoveCreep(Unit* c) {
    Remove(creeps_, c);
    gridStamp_ = kNoStamp;
}

void UnitRegistry::RebuildGrid(uint64_t stamp) {
    // Counting sort of the creeps by bucket: count, sum the counts into bucket ends, then place each
    // creep from the last one back so that every bucket keeps joining order.
    const size_t n = creeps_.size();
    bucketStart_.assign(kBuckets + 1, 0);
    cells_.resize(n);
    entries_.resize(n);
    maxCreepRadius_ = 0;
    for (size_t i = 0; i < n; ++i) {
        engine::Vec3 p = creeps_[i]->GetPos();
        int cx = CellOf(p.x), cz = CellOf(p.z);
        cells_[i] = {int(i), cx, cz, p.x, p.z};
        ++bucketStart_[Bucket(cx, cz)];
        maxCreepRadius_ = std::max(maxCreepRadius_, creeps_[i]->unitRadius);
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
            found_.push_back(int(i));
        }
    } else {
        // A creep farther than `reach` on the ground when the grid was built cannot have come within
        // range since, so it is dropped without touching the creep itself. A negative range accepts by
        // its magnitude, so only the cells bound that query.
        const float cut = range >= 0 ? reach * reach : std::numeric_limits<float>::infinity();
        for (int cx = x0; cx <= x1; ++cx) {
            for (int cz = z0; cz <= z1; ++cz) {
                const size_t b = Bucket(cx, cz);
                for (uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
                    const Entry& e = entries_[k];
                    if (e.cx != cx || e.cz != cz) {
                        continue;
                    }
                    float dx = e.x - pos.x, dz = e.z - pos.z;
                    if (dx * dx + dz * dz <= cut && Accepts(creeps_[size_t(e.idx)], pos, range, group)) {
                        found_.push_back(e.idx);
                    }
                }
            }
        }
        // Only the hits are put back in joining order.
        std::sort(found_.begin(), found_.end());
        for (int i : found_) {
            out.push_back(creeps_[size_t(i)]);
        }
        return;
    }
    for (int i : found_) {
        if (Accepts(creeps_[size_t(i)], pos, range, group)) {
            out.push_back(creeps_[size_t(i)]);
        }
    }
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
