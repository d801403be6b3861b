// Physics queries on a game-sized map, against Box2D's dynamic tree doing the same work.
//
// The scene: a 200 x 200 ground, 10,000 spheres and boxes at heights 0..3, 2,000 of them walking.
// One iteration is one physics step: every walker moves a little, then 200 tower-range overlaps or
// 200 pointer-pick rays run. The Box2D side keeps the colliders as 2D AABBs on the x/z plane in a
// b2DynamicTree (fattened and moved the way Box2D moves its proxies) and runs the same exact 3D
// per-candidate tests (layer, tight bounds, shape) as ours, so only the broad phase differs.
#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/physics_shapes.h"
#include "platform/engine/random.h"

namespace {

using engine::Aabb;
using engine::PhysicsWorld;
using engine::Quat;
using engine::ShapeData;
using engine::Vec3;

// Layers are bit positions: a query matches a collider when its mask has the bit 1u << layer, so
// values must stay within 0..31 and be shifted as unsigned, since terrain takes the top bit.
constexpr int kTerrain = 31, kTower = 28, kCreep = 27, kObstacle = 26;
constexpr int kColliders = 10000;
constexpr int kWalkers = kColliders / 5;
constexpr int kQueriesPerStep = 200;
constexpr int kQuerySets = 16; // steps cycle through these so no random numbers are drawn while timing
constexpr float kHalfMap = 100.0f;
constexpr float kStep = 0.02f;
// Well past the longest eye-to-ground distance in MakeScene, about 38 (offsets up to 8, 30 and
// 22), so a ray can reach the ground point it aims at.
constexpr float kRayLength = 100.0f;

// The box flag decides which fields count: half and rot for a box, radius for a sphere.
struct Collider {
    bool box;
    Vec3 centre;
    float radius;
    Vec3 half;
    Quat rot;
    int layer;
};

struct Walker {
    int index; // into the collider list
    Vec3 pos;
    // Heading is in radians with 0 facing +z. Speed and turn are rates, scaled by kStep on each
    // advance.
    float heading, speed, turn;
};

struct OverlapQuery {
    Vec3 centre;
    float radius;
    uint32_t mask;
};

struct RayQuery {
    Vec3 origin, dir;
    uint32_t mask;
};

struct BenchScene {
    std::vector<Collider> colliders; // index 0 is the ground
    std::vector<Walker> walkers;
    std::vector<OverlapQuery> overlaps; // kQuerySets * kQueriesPerStep
    std::vector<RayQuery> rays;
};

// A single generator with a fixed seed feeds the whole scene, so adding, removing or moving one
// draw changes everything drawn after it.
BenchScene MakeScene() {
    engine::Random rng(20240611);
    BenchScene s;
    // Centre -0.5 with half height 0.5 puts the top face at y = 0, the level the other heights are
    // measured from.
    s.colliders.push_back({true, {0, -0.5f, 0}, 0, {kHalfMap, 0.5f, kHalfMap}, Quat::Identity(), kTerrain});
    for (int i = 0; i < kColliders; ++i) {
        Vec3 at{rng.Range(-kHalfMap, kHalfMap), 0, rng.Range(-kHalfMap, kHalfMap)};
        Collider c{};
        // The branches split the 10,000 by index: 2,000 creeps, 2,000 rocks, 3,000 towers, then
        // 3,000 tilted boxes. Creeps have to come first, because the walker list below takes the
        // first kWalkers entries after the ground.
        if (i < kWalkers) { // creeps
            c.box = false;
            c.radius = rng.Range(0.3f, 0.8f);
            // The radius is the lower limit, so a creep never dips below the ground.
            at.y = rng.Range(c.radius, 3.0f);
            c.layer = kCreep;
        } else if (i < kWalkers + 2000) { // rocks and props
            c.box = false;
            c.radius = rng.Range(0.2f, 1.5f);
            at.y = rng.Range(0.0f, 3.0f);
            c.layer = kObstacle;
        } else if (i < kWalkers + 5000) { // towers
            c.box = true;
            float h = rng.Range(0.4f, 1.2f);
            c.half = {h, rng.Range(0.5f, 1.5f), h};
            // The centre sits half a height up and the rotation is yaw only, so a tower stands
            // flat on the ground.
            at.y = c.half.y;
            c.rot = Quat::AngleAxis(rng.Range(0.0f, 360.0f), Vec3::Up());
            c.layer = kTower;
        } else { // tilted obstacles
            c.box = true;
            c.half = {rng.Range(0.2f, 1.5f), rng.Range(0.2f, 1.0f), rng.Range(0.2f, 1.5f)};
            at.y = rng.Range(0.0f, 3.0f);
            c.rot = Quat::Euler(rng.Range(-20.0f, 20.0f), rng.Range(0.0f, 360.0f), rng.Range(-20.0f, 20.0f));
            c.layer = kObstacle;
        }
        c.centre = at;
        s.colliders.push_back(c);
    }
    for (int i = 0; i < kWalkers; ++i) {
        // The ground holds index 0, so walker i drives collider i + 1.
        int index = i + 1;
        s.walkers.push_back({index, s.colliders[index].centre, rng.Range(0.0f, 6.2831853f),
                             rng.Range(1.0f, 3.0f), rng.Range(-0.5f, 0.5f)});
    }
    for (int i = 0; i < kQuerySets * kQueriesPerStep; ++i) {
        Vec3 tower{rng.Range(-kHalfMap, kHalfMap), rng.Range(0.5f, 2.0f), rng.Range(-kHalfMap, kHalfMap)};
        uint32_t mask = rng.Range(0, 4) == 0 ? (1u << kCreep) | (1u << kTower) : (1u << kCreep);
        s.overlaps.push_back({tower, rng.Range(3.0f, 8.0f), mask});

        Vec3 ground{rng.Range(-kHalfMap, kHalfMap), 0, rng.Range(-kHalfMap, kHalfMap)};
        // The eye is 10 to 22 units back along z, so the ray slants and keeps a real length when
        // Box2DSide::Ray flattens it onto x/z. An eye straight above its target would leave a
        // segment of zero length, which the tree's ray cast does not accept.
        Vec3 eye = ground + Vec3{rng.Range(-8.0f, 8.0f), rng.Range(18.0f, 30.0f), -rng.Range(10.0f, 22.0f)};
        s.rays.push_back(
            {eye, (ground - eye).Normalized(), (1u << kCreep) | (1u << kTower) | (1u << kTerrain)});
    }
    return s;
}

const BenchScene& Scene() {
    // Built on the first call and then shared read-only. Each side copies the walkers, the part
    // that changes, so one run's moves don't leak into the next.
    static const BenchScene scene = MakeScene();
    return scene;
}

ShapeData ShapeOf(const Collider& c) {
    return c.box ? engine::MakeBoxShape(c.centre, c.half, c.rot)
                 : engine::MakeSphereShape(c.centre, c.radius);
}

// Walkers follow slowly curving paths and turn back at the map's edge. Both sides run this same code.
void AdvanceWalkers(std::vector<Walker>& walkers) {
    for (Walker& w : walkers) {
        w.heading += w.turn * kStep;
        // Height is never changed, so a creep keeps the y it was created with.
        Vec3 next = w.pos + Vec3{std::sin(w.heading), 0, std::cos(w.heading)} * (w.speed * kStep);
        // A step that would leave the map is dropped and only the heading flips, which keeps x and
        // z within the half size. At x = 99.99, moving along +x at speed 3, the next x would be
        // 100.05, so the walker waits one step and then heads back.
        if (std::fabs(next.x) > kHalfMap || std::fabs(next.z) > kHalfMap) {
            w.heading += 3.14159265f;
        } else {
            w.pos = next;
        }
    }
}

// ---- ours ----

class ZorvSide {
public:
    ZorvSide() : world_(engine::PhysicsGridConfig{}), walkers_(Scene().walkers) {
        for (const Collider& c : Scene().colliders) {
            // Taken before the push, so the user value is 1000 plus the collider's index. Ray
            // subtracts the 1000 again, and Box2DSide gives out the same numbers so that results
            // compare directly.
            uint64_t user = 1000 + ids_.size();
            ids_.push_back(c.box ? world_.CreateBox(c.centre, c.half, c.rot, c.layer, user)
                                 : world_.CreateSphere(c.centre, c.radius, c.layer, user));
        }
    }
    void Step() {
        AdvanceWalkers(walkers_);
        const std::vector<Collider>& cs = Scene().colliders;
        for (const Walker& w : walkers_) {
            // Only the centre changes; the radius is passed again from the scene.
            world_.MoveSphere(ids_[w.index], w.pos, cs[w.index].radius);
        }
    }
    int Overlap(const OverlapQuery& q, std::vector<uint64_t>& out) const {
        return world_.OverlapSphere(q.centre, q.radius, q.mask, out);
    }
    bool Ray(const RayQuery& q, int& index, float& distance) const {
        engine::RayHit hit;
        if (!world_.Raycast(q.origin, q.dir, kRayLength, q.mask, &hit)) {
            // A miss leaves index and distance untouched, so callers set them beforehand.
            return false;
        }
        index = int(hit.user - 1000);
        distance = hit.distance;
        return true;
    }
    const PhysicsWorld& world() const { return world_; }

private:
    PhysicsWorld world_;
    std::vector<int> ids_;
    std::vector<Walker> walkers_;
};

// ---- Box2D's dynamic tree ----

b2AABB Flat(const Aabb& box) {
    // World z goes into the 2D y axis and height is dropped.
    b2AABB a;
    a.lowerBound.Set(box.min.x, box.min.z);
    a.upperBound.Set(box.max.x, box.max.z);
    return a;
}

// The vectors below run parallel, indexed by collider. Each proxy carries that index as its user
// data, which leads the callbacks from a tree node back to the mask, tight bounds and shape.
class Box2DSide {
public:
    Box2DSide() : walkers_(Scene().walkers) {
        for (const Collider& c : Scene().colliders) {
            int index = int(shapes_.size());
            ShapeData s = ShapeOf(c);
            shapes_.push_back(s);
            bounds_.push_back(engine::ShapeBounds(s));
            masks_.push_back(1u << c.layer);
            users_.push_back(1000 + uint64_t(index));
            // The index travels as an integer inside the pointer and is never dereferenced; the
            // ground's 0 becomes a null pointer, which is a valid value here.
            proxies_.push_back(
                tree_.CreateProxy(Flat(bounds_.back()), reinterpret_cast<void*>(intptr_t(index))));
        }
    }
    void Step() {
        AdvanceWalkers(walkers_);
        const std::vector<Collider>& cs = Scene().colliders;
        for (const Walker& w : walkers_) {
            ShapeData& s = shapes_[w.index];
            // Read the old centre before the next line overwrites the shape. The tree uses this
            // displacement to stretch the proxy's box ahead of the motion.
            Vec3 moved = w.pos - s.centre;
            s = engine::MakeSphereShape(w.pos, cs[w.index].radius);
            // The tree holds only enlarged boxes, so the tight ones must be refreshed here or
            // InBounds and SlabHit would test the old position.
            bounds_[w.index] = engine::ShapeBounds(s);
            tree_.MoveProxy(proxies_[w.index], Flat(bounds_[w.index]), b2Vec2(moved.x, moved.z));
        }
    }

    int Overlap(const OverlapQuery& q, std::vector<uint64_t>& out) const {
        OverlapCallback cb{this, q};
        b2AABB box;
        // The square around the sphere's footprint: centre x 10, z 20 and radius 3 give (7, 17) to
        // (13, 23).
        box.lowerBound.Set(q.centre.x - q.radius, q.centre.z - q.radius);
        box.upperBound.Set(q.centre.x + q.radius, q.centre.z + q.radius);
        scratch_.clear();
        tree_.Query(&cb, box);
        // The tree reports hits in its own node order. Sorting by index gives ascending user
        // values, which CompareSides needs because it compares the lists element by element.
        std::sort(scratch_.begin(), scratch_.end());
        for (int index : scratch_) {
            out.push_back(users_[index]);
        }
        return int(scratch_.size());
    }

    bool Ray(const RayQuery& query, int& index, float& distance) const {
        // The callback keeps a reference to this copy, so the direction must be normalised in it
        // before the inverses are worked out. With unit length, t is a distance.
        RayQuery q = query;
        if (!engine::UnitDirection(query.dir, q.dir)) {
            return false;
        }
        RayCallback cb{this, q};
        for (int i = 0; i < 3; ++i) {
            // A zero component is swapped for a tiny one, so the inverse stays finite and SlabHit
            // never multiplies zero by infinity, which would give NaN.
            cb.inv[i] = 1.0f / (q.dir[i] != 0 ? q.dir[i] : 1e-30f);
        }
        b2RayCastInput input;
        // Dropping y keeps fractions along the segment equal to those along the 3D ray, so a hit
        // at distance 25 of 100 clips the flat walk at 0.25.
        Vec3 end = q.origin + q.dir * kRayLength;
        input.p1.Set(q.origin.x, q.origin.z);
        input.p2.Set(end.x, end.z);
        input.maxFraction = 1.0f;
        tree_.RayCast(&cb, input);
        if (cb.bestIndex < 0) {
            return false;
        }
        index = cb.bestIndex;
        distance = cb.bestT;
        return true;
    }

private:
    // Adds the height test the tree can't make and undoes its enlarged boxes. Touching counts as
    // inside.
    bool InBounds(int index, const OverlapQuery& q) const {
        const Aabb& b = bounds_[index];
        return !(b.min.x > q.centre.x + q.radius || b.max.x < q.centre.x - q.radius ||
                 b.min.y > q.centre.y + q.radius || b.max.y < q.centre.y - q.radius ||
                 b.min.z > q.centre.z + q.radius || b.max.z < q.centre.z - q.radius);
    }

    struct OverlapCallback {
        const Box2DSide* side;
        const OverlapQuery& q;
        bool QueryCallback(int32 proxyId) {
            int index = int(reinterpret_cast<intptr_t>(side->tree_.GetUserData(proxyId)));
            // Cheapest test first: layer bit, then bounds, then the exact shape.
            if ((side->masks_[index] & q.mask) && side->InBounds(index, q) &&
                engine::ShapeOverlapsSphere(side->shapes_[index], q.centre, q.radius)) {
                side->scratch_.push_back(index);
            }
            // False would end the query early and lose the remaining hits.
            return true;
        }
    };

    struct RayCallback {
        const Box2DSide* side;
        const RayQuery& q;
        float inv[3] = {};
        float bestT = kRayLength;
        int bestIndex = -1;
        float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
            int index = int(reinterpret_cast<intptr_t>(side->tree_.GetUserData(proxyId)));
            if (!(side->masks_[index] & q.mask) || !SlabHit(side->bounds_[index])) {
                // Returning the current fraction leaves the clip as it is and the walk goes on.
                return input.maxFraction;
            }
            float t;
            Vec3 n;
            if (!engine::RaycastShape(side->shapes_[index], q.origin, q.dir, bestT, t, n)) {
                return input.maxFraction;
            }
            // The first hit is taken even at exactly full length. On equal distances the lower
            // index wins whatever the visiting order: if 7 is found and then 3 at the same t, 3
            // replaces it.
            if (bestIndex < 0 || t < bestT || (t == bestT && index < bestIndex)) {
                bestT = t;
                bestIndex = index;
            }
            // Clip the rest of the walk; never 0, which would stop it before an equal-distance lower id.
            return std::max(bestT / kRayLength, FLT_MIN);
        }
        bool SlabHit(const Aabb& b) const {
            // Starting from 0 rejects boxes behind the origin, and ending at bestT rejects those
            // beyond the nearest hit so far. The closing test is inclusive, so a box at an equal
            // distance still reaches the tie rule.
            float tn = 0, tf = bestT;
            for (int i = 0; i < 3; ++i) {
                float a = (b.min[i] - q.origin[i]) * inv[i];
                float e = (b.max[i] - q.origin[i]) * inv[i];
                // A negative direction swaps the near and far planes. From origin 5 with inverse
                // -2, a slab of 1..3 gives 8 and 4, reordered to 4..8.
                if (a > e) {
                    std::swap(a, e);
                }
                tn = std::max(tn, a);
                tf = std::min(tf, e);
            }
            return tn <= tf;
        }
    };

    b2DynamicTree tree_;
    std::vector<int32> proxies_;
    std::vector<ShapeData> shapes_;
    std::vector<Aabb> bounds_;
    std::vector<uint32_t> masks_;
    std::vector<uint64_t> users_;
    std::vector<Walker> walkers_;
    // Reused between queries to avoid allocating. Overlap is const yet writes it, so calls on one
    // object must not run at the same time.
    mutable std::vector<int> scratch_;
};

// Runs both sides in lockstep for a few steps and demands identical answers, so the timings compare
// equal work. Returns an empty string when they agree.
std::string CompareSides() {
    // A static initialiser, so the check runs once per process and the overlap and ray benchmarks
    // share its verdict.
    static const std::string verdict = [] {
        ZorvSide ours;
        Box2DSide theirs;
        std::vector<uint64_t> a, b;
        const BenchScene& s = Scene();
        // Four steps use query sets 0 to 3, which makes 800 overlaps and 800 rays.
        for (int step = 0; step < 4; ++step) {
            ours.Step();
            theirs.Step();
            for (int i = 0; i < kQueriesPerStep; ++i) {
                const OverlapQuery& oq = s.overlaps[step * kQueriesPerStep + i];
                a.clear();
                b.clear();
                ours.Overlap(oq, a);
                theirs.Overlap(oq, b);
                if (a != b) {
                    return std::string("overlap results differ");
                }
                const RayQuery& rq = s.rays[step * kQueriesPerStep + i];
                int ia = -1, ib = -1;
                float da = 0, db = 0;
                bool ha = ours.Ray(rq, ia, da), hb = theirs.Ray(rq, ib, db);
                // Distances must match exactly, with no tolerance. When both miss, the preset -1
                // and 0 compare equal.
                if (ha != hb || ia != ib || da != db) {
                    return std::string("ray results differ");
                }
            }
        }
        return std::string();
    }();
    return verdict;
}

template <class Side> void RunOverlaps(benchmark::State& state) {
    // Checked before timing starts; a mismatch skips the benchmark and reports the reason.
    if (std::string v = CompareSides(); !v.empty()) {
        state.SkipWithError(v.c_str());
        return;
    }
    Side side;
    std::vector<uint64_t> out;
    // Room for every collider but the ground, which no overlap mask includes, so appending doesn't
    // reallocate while timing.
    out.reserve(kColliders);
    const std::vector<OverlapQuery>& qs = Scene().overlaps;
    int64_t found = 0, steps = 0;
    for (auto _ : state) {
        side.Step();
        // Step 17 uses set 1, which starts at query 200.
        const OverlapQuery* set = &qs[(steps % kQuerySets) * kQueriesPerStep];
        for (int i = 0; i < kQueriesPerStep; ++i) {
            out.clear();
            found += side.Overlap(set[i], out);
        }
        benchmark::DoNotOptimize(out.data());
        ++steps;
    }
    // The lower limit of 1 avoids dividing by zero if no step ran.
    state.counters["found/query"] = double(found) / double(std::max<int64_t>(1, steps * kQueriesPerStep));
    state.SetItemsProcessed(steps * kQueriesPerStep);
}

template <class Side> void RunRays(benchmark::State& state) {
    if (std::string v = CompareSides(); !v.empty()) {
        state.SkipWithError(v.c_str());
        return;
    }
    Side side;
    const std::vector<RayQuery>& qs = Scene().rays;
    int64_t nonGround = 0, steps = 0;
    for (auto _ : state) {
        side.Step();
        const RayQuery* set = &qs[(steps % kQuerySets) * kQueriesPerStep];
        for (int i = 0; i < kQueriesPerStep; ++i) {
            int index = -1;
            float distance = 0;
            side.Ray(set[i], index, distance);
            // Index 0 is the ground and -1 a miss, so this counts creeps and towers only.
            nonGround += index > 0;
            benchmark::DoNotOptimize(distance);
        }
        ++steps;
    }
    state.counters["picked/ray"] = double(nonGround) / double(std::max<int64_t>(1, steps * kQueriesPerStep));
    state.SetItemsProcessed(steps * kQueriesPerStep);
}

void BM_OverlapSphere_Zorv(benchmark::State& state) {
    RunOverlaps<ZorvSide>(state);
}
void BM_OverlapSphere_Box2D(benchmark::State& state) {
    RunOverlaps<Box2DSide>(state);
}
void BM_Raycast_Zorv(benchmark::State& state) {
    RunRays<ZorvSide>(state);
}
void BM_Raycast_Box2D(benchmark::State& state) {
    RunRays<Box2DSide>(state);
}

// Moves alone, to see what the step costs before any query.
template <class Side> void RunMovesOnly(benchmark::State& state) {
    Side side;
    for (auto _ : state) {
        side.Step();
    }
    // Items here are walker moves, while the query benchmarks count queries, so the two rates
    // don't compare directly.
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
void BM_PhysicsMoves_Zorv(benchmark::State& state) {
    RunMovesOnly<ZorvSide>(state);
}
void BM_PhysicsMoves_Box2D(benchmark::State& state) {
    RunMovesOnly<Box2DSide>(state);
}

// The query times include the walkers' moves; subtract the matching BM_PhysicsMoves time to
// estimate the queries alone.
BENCHMARK(BM_OverlapSphere_Zorv)->Name("BM_OverlapSphere/Zorv")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere_Box2D)->Name("BM_OverlapSphere/Box2D")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast_Zorv)->Name("BM_Raycast/Zorv")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast_Box2D)->Name("BM_Raycast/Box2D")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsMoves_Zorv)->Name("BM_PhysicsMoves/Zorv")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsMoves_Box2D)->Name("BM_PhysicsMoves/Box2D")->Unit(benchmark::kMicrosecond);

} // namespace
