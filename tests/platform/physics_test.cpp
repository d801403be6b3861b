/*
 * Checks the physics world's ray, line and sphere queries against a slow reference and against
 * tables of worked cases. Scene applies each random edit to both a PhysicsWorld and a RefWorld, so
 * their shapes stay in step by id, and the Check functions put the same query to both and compare
 * the answers. The table tests build a fresh world through Build, which numbers users from 100 by
 * position, so results can be written as indices. The closing tests pin down id reuse, bucket
 * edits, far and non-finite placements, and layer and enable changes.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/random.h"

namespace {

using engine::PhysicsWorld;
using engine::Quat;
using engine::RayHit;
using engine::Vec3;

constexpr float kInf = std::numeric_limits<float>::infinity();
// One bit for each of the 32 layers.
constexpr uint32_t kAll = 0xffffffffu;

// ---- brute-force reference, written apart from the engine's shape code ----

struct RefShape {
    // Slots are indexed by proxy id and stay in the list after a destroy, so this flag tells a
    // live shape from a free slot.
    bool alive = false;
    bool box = false;
    bool enabled = true;
    int layer = 0;
    uint64_t user = 0;
    Vec3 c;
    float r = 0;
    // Half the box's size along its own axes; spheres use only c and r.
    Vec3 half;
    Quat rot;
};

// The rotation is normalised on each use because walking steps keep multiplying it, and rounding
// would slowly change its length and so the box's size.
Vec3 Axis(const RefShape& s, int i) {
    Vec3 unit[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    return s.rot.Normalized() * unit[i];
}

float Comp(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// Expects d to have unit length, since t is a distance and the sphere equation leaves out the
// factor Dot(d, d). The value of t counts only when the result is true.
bool RefRay(const RefShape& s, Vec3 o, Vec3 d, float maxT, float& t) {
    if (!s.box) {
        // A negative radius acts as a point, the same rule the world is held to.
        float r = std::max(s.r, 0.0f);
        Vec3 m = o - s.c;
        float b = Dot(m, d);
        float c = Dot(m, m) - r * r;
        // An origin inside or on the sphere is a hit at distance 0, whatever the direction.
        if (c <= 0) {
            t = 0;
            return true;
        }
        float disc = b * b - c;
        // A negative disc means the line passes the sphere by; b > 0 means the centre lies behind
        // an outside origin. Example: from (-5, 1, 0) along +x at a unit sphere, b = -5 and c =
        // 25, so disc = 0 and the graze counts, at t = 5.
        if (disc < 0 || b > 0) {
            return false;
        }
        t = std::max(0.0f, -b - std::sqrt(disc));
        return t <= maxT;
    }
    // The ray is cut down to the stretch lying between each pair of faces in turn. Starting lo at
    // 0 makes an origin inside the box a hit at distance 0, and starting hi at maxT applies the
    // range limit.
    float lo = 0, hi = maxT;
    for (int i = 0; i < 3; ++i) {
        Vec3 a = Axis(s, i);
        float h = std::max(Comp(s.half, i), 0.0f);
        float p = Dot(o - s.c, a);
        float v = Dot(d, a);
        // A ray parallel to this pair of faces would divide by zero. It misses if it runs outside
        // them and is otherwise not limited by them; running exactly along a face counts as
        // inside.
        if (v == 0) {
            if (p < -h || p > h) {
                return false;
            }
            continue;
        }
        // Example: from y = 10 straight down at a box of half height 1, ta = 11 and tb = 9, so the
        // stretch is 9 to 11 and the hit is at 9. Min and max are needed because the order of the
        // two swaps with the sign of v.
        float ta = (-h - p) / v, tb = (h - p) / v;
        lo = std::max(lo, std::min(ta, tb));
        hi = std::min(hi, std::max(ta, tb));
    }
    // Equal ends still count, so touching just an edge or a corner is a hit.
    if (lo > hi) {
        return false;
    }
    t = lo;
    return true;
}

// Touching counts as overlap for both kinds. The radius must not be negative, so callers clamp it
// first.
bool RefOverlap(const RefShape& s, Vec3 c, float r) {
    if (!s.box) {
        return Distance(c, s.c) <= std::max(s.r, 0.0f) + r;
    }
    // Offset from the clamped point, measured along the box axes so a zero radius stays exact inside.
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        Vec3 a = Axis(s, i);
        float h = std::max(Comp(s.half, i), 0.0f);
        float p = Dot(c - s.c, a);
        // How far the point lies beyond the box on this axis, 0 when between the faces. Example:
        // (2, 2, 0) against a unit half-size box gives 1, 1 and 0, so d2 = 2 and a radius of 1.4
        // (1.96 squared) falls short.
        float off = p - std::clamp(p, -h, h);
        d2 += off * off;
    }
    return d2 <= r * r;
}

struct RefWorld {
    std::vector<RefShape> shapes;

    // The shift needs a layer from 0 to 31, which Scene's Layer keeps to.
    bool Counts(int id, uint32_t mask) const {
        const RefShape& s = shapes[id];
        return s.alive && s.enabled && (mask & (1u << s.layer));
    }
    // Nearest hit as (distance, id), lowest id on ties; id -1 when nothing is hit.
    std::pair<float, int> Ray(Vec3 o, Vec3 d, float maxT, uint32_t mask) const {
        std::pair<float, int> best{maxT, -1};
        for (int id = 0; id < int(shapes.size()); ++id) {
            float t;
            // The test on best.second lets in a first hit lying exactly at maxT, which t <
            // best.first would turn away. After that the strict comparison keeps the lower id on a
            // tie.
            if (Counts(id, mask) && RefRay(shapes[id], o, d, maxT, t) &&
                (best.second < 0 || t < best.first)) {
                best = {t, id};
            }
        }
        return best;
    }
    // Walks the ids upwards, so the users come out in id order. CheckOverlap compares whole lists,
    // which holds the world to that order too.
    std::vector<uint64_t> Overlap(Vec3 c, float r, uint32_t mask) const {
        std::vector<uint64_t> out;
        for (int id = 0; id < int(shapes.size()); ++id) {
            if (Counts(id, mask) && RefOverlap(shapes[id], c, r)) {
                out.push_back(shapes[id].user);
            }
        }
        return out;
    }
};

// ---- random scenes ----

struct Scene {
    Scene(uint64_t seed, const engine::PhysicsGridConfig& grid) : rng(seed), world(grid) {}

    // Shapes, edits and queries all draw from this one generator, so adding or removing a single
    // draw changes everything that follows for a given seed.
    engine::Random rng;
    PhysicsWorld world;
    RefWorld ref;
    // Ids are handed out again after a destroy but user values never are, so a leftover of an old
    // shape shows up as a wrong user.
    uint64_t nextUser = 1;

    float F(float lo, float hi) { return rng.Range(lo, hi); }
    Vec3 Point(float xz, float y) { return {F(-xz, xz), F(-y, y), F(-xz, xz)}; }
    Quat Rotation() {
        // One in four stays unrotated, which keeps box faces exactly parallel to the axis-aligned
        // rays from Direction.
        if (rng.Range(0, 4) == 0) {
            return Quat::Identity();
        }
        Vec3 axis{F(-1, 1), F(-1, 1), F(-1, 1)};
        // An axis this short has no dependable direction, so up is used instead.
        if (axis.SqrLength() < 1e-4f) {
            axis = Vec3::Up();
        }
        return Quat::AngleAxis(F(0, 360), axis);
    }
    // The upper bound of Range is exclusive, so layers are 0 to 5 and, one time in eight, 31, the
    // highest mask bit.
    int Layer() { return rng.Range(0, 8) == 0 ? 31 : rng.Range(0, 6); }

    // Fills in the geometry only; alive, enabled, layer and user are left to the caller.
    void Shape(RefShape& s) {
        s.box = rng.Range(0, 2) == 0;
        s.c = Point(40, 6);
        s.rot = Rotation();
        // About one shape in thirty is large, to get some into the world's separate list for large
        // proxies; the main test checks at its end that this happened.
        bool big = rng.Range(0, 30) == 0;
        if (s.box) {
            s.half = big ? Vec3{F(10, 40), F(0, 1), F(10, 40)} : Vec3{F(0.05f, 3), F(0.05f, 3), F(0.05f, 3)};
        } else {
            // Some spheres get radius 0 on purpose, to cover points.
            s.r = big ? F(10, 25) : (rng.Range(0, 20) == 0 ? 0.0f : F(0.05f, 3));
        }
    }
    // The move is chosen by the shape's present kind, so after an edit has changed s.box the same
    // id turns from sphere to box or back.
    void Push(int id, const RefShape& s) {
        if (s.box) {
            world.MoveBox(id, s.c, s.half, s.rot);
        } else {
            world.MoveSphere(id, s.c, s.r);
        }
    }
    void Create() {
        RefShape s;
        Shape(s);
        s.alive = true;
        s.layer = Layer();
        s.user = nextUser++;
        int id = s.box ? world.CreateBox(s.c, s.half, s.rot, s.layer, s.user)
                       : world.CreateSphere(s.c, s.r, s.layer, s.user);
        ASSERT_GE(id, 0);
        // The world picks the id, and it may be a freed one. The reference list therefore grows
        // only when the id is past its end.
        if (id >= int(ref.shapes.size())) {
            ref.shapes.resize(id + 1);
        }
        // Must be checked before the slot is overwritten, or a doubled id would quietly replace a
        // live shape in the reference.
        ASSERT_FALSE(ref.shapes[id].alive) << "live id " << id << " handed out twice";
        ref.shapes[id] = s;
    }
    // Picks slots at random until one is alive and gives up after 100 tries with -1, which Mutate
    // answers by creating a shape. The list must not be empty, so the test creates its shapes
    // first.
    int LiveId() {
        for (int tries = 0; tries < 100; ++tries) {
            int id = rng.Range(0, int(ref.shapes.size()));
            if (ref.shapes[id].alive) {
                return id;
            }
        }
        return -1;
    }
    // Makes one random change to the world and to the reference alike; if only one side changed,
    // later comparisons would mean nothing. Of the ten draws, one creates, one destroys, one
    // toggles, one changes layer, one replaces the shape and the other five take a small step.
    void Mutate() {
        int op = rng.Range(0, 10);
        if (op == 0) {
            Create();
            return;
        }
        int id = LiveId();
        if (id < 0) {
            Create();
            return;
        }
        RefShape& s = ref.shapes[id];
        switch (op) {
        case 1:
            world.Destroy(id);
            s.alive = false;
            break;
        case 2:
            s.enabled = !s.enabled;
            world.SetEnabled(id, s.enabled);
            break;
        case 3:
            s.layer = Layer();
            world.SetLayer(id, s.layer);
            break;
        case 4: { // new shape, maybe of the other kind, maybe far away
            RefShape n;
            Shape(n);
            if (rng.Range(0, 3) == 0) {
                // Well beyond the usual 40 by 6 range, so shapes also leave the crowded area.
                n.c = Point(150, 60);
            }
            // Copied field by field so that the id keeps its user, layer and enabled state;
            // assigning n whole would reset them, alive included.
            s.box = n.box;
            s.c = n.c;
            s.r = n.r;
            s.half = n.half;
            s.rot = n.rot;
            Push(id, s);
            break;
        }
        default: // a walking step
            s.c += Vec3{F(-0.7f, 0.7f), F(-0.1f, 0.1f), F(-0.7f, 0.7f)};
            if (s.box && rng.Range(0, 3) == 0) {
                s.rot = s.rot * Quat::AngleAxis(F(-20, 20), Vec3::Up());
            }
            Push(id, s);
            break;
        }
    }
    // A quarter of the masks take all layers and a quarter a single one; the other half are random
    // bits.
    uint32_t Mask() {
        switch (rng.Range(0, 4)) {
        case 0:
            return kAll;
        case 1:
            return 1u << Layer();
        default:
            return uint32_t(rng.NextU64());
        }
    }
    // Half of the draws run along an axis and so reach the parallel branch of the box test. The
    // others are not normalised, which the world has to cope with; one close to zero is replaced.
    Vec3 Direction() {
        switch (rng.Range(0, 6)) {
        case 0:
            return {0, -1, 0};
        case 1:
            return {1, 0, 0};
        case 2:
            return {0, 0, -1};
        default: {
            Vec3 d{F(-1, 1), F(-1, 1), F(-1, 1)};
            return d.SqrLength() < 1e-4f ? Vec3{0, 0, 1} : d;
        }
        }
    }
};

// Compares one ray with the reference: hit or not, id (allowing a tie closer than rounding), distance,
// and that point, normal and user describe that hit.
void CheckRay(const Scene& sc, Vec3 o, Vec3 dir, float maxDist, uint32_t mask) {
    RayHit hit;
    bool got = sc.world.Raycast(o, dir, maxDist, mask, &hit);
    // The world gets the raw direction and the reference the unit one, so distances agree only if
    // Raycast normalises for itself.
    Vec3 d = dir.Normalized();
    auto [refT, refId] = sc.ref.Ray(o, d, maxDist, mask);
    ASSERT_EQ(got, refId >= 0) << "ref id " << refId << " at " << refT;
    if (!got) {
        return;
    }
    // The allowance grows with distance, since float rounding does: 0.001 at the origin, 0.1 at 99
    // units.
    float tol = 1e-3f * (1.0f + refT);
    EXPECT_NEAR(hit.distance, refT, tol);
    // Two shapes at nearly the same distance may swap places through rounding. Another id is
    // accepted only if the reference says that shape counts, is hit, and lies at the same distance
    // within the allowance.
    if (hit.id != refId) {
        float t;
        ASSERT_TRUE(sc.ref.Counts(hit.id, mask));
        ASSERT_TRUE(RefRay(sc.ref.shapes[hit.id], o, d, maxDist, t))
            << "id " << hit.id << " is not hit at all";
        EXPECT_NEAR(t, refT, tol) << "id " << hit.id << " instead of " << refId;
    }
    EXPECT_EQ(hit.user, sc.ref.shapes[hit.id].user);
    Vec3 expectPoint = o + d * hit.distance;
    EXPECT_NEAR(Distance(hit.point, expectPoint), 0.0f, tol);
    EXPECT_NEAR(hit.normal.Length(), 1.0f, 1e-3f);
    if (hit.distance > 0) {
        EXPECT_LE(Dot(hit.normal, d), 1e-3f) << "normal must face the incoming ray";
    }
}

std::string Describe(const RefShape& s) {
    std::ostringstream o;
    o << (s.box ? "box" : "sphere") << " c=(" << s.c.x << "," << s.c.y << "," << s.c.z << ")";
    if (s.box) {
        o << " half=(" << s.half.x << "," << s.half.y << "," << s.half.z << ") rot=(" << s.rot.x << ","
          << s.rot.y << "," << s.rot.z << "," << s.rot.w << ")";
    } else {
        o << " r=" << s.r;
    }
    return o.str();
}

void CheckOverlap(const Scene& sc, Vec3 c, float r, uint32_t mask) {
    std::vector<uint64_t> got{7777}; // results are appended after what is there
    int n = sc.world.OverlapSphere(c, r, mask, got);
    // The world receives the radius as drawn, even -1, while the reference gets 0, so a negative
    // radius must act as a point.
    std::vector<uint64_t> want = sc.ref.Overlap(c, std::max(r, 0.0f), mask);
    ASSERT_EQ(got.front(), 7777u);
    got.erase(got.begin());
    EXPECT_EQ(n, int(got.size()));
    // Order matters in this comparison. If only the order is wrong, the message shows the query
    // with no extra or missing shapes listed.
    if (got != want) {
        std::ostringstream diff;
        diff << "query c=(" << c.x << "," << c.y << "," << c.z << ") r=" << r << "\n";
        for (const RefShape& s : sc.ref.shapes) {
            bool inGot = std::find(got.begin(), got.end(), s.user) != got.end();
            bool inWant = std::find(want.begin(), want.end(), s.user) != want.end();
            if (s.alive && inGot != inWant) {
                diff << (inGot ? "extra " : "missing ") << Describe(s) << "\n";
            }
        }
        ADD_FAILURE() << diff.str();
    }
}

void CheckLinecast(const Scene& sc, Vec3 a, Vec3 b, uint32_t mask) {
    float len = Distance(a, b);
    // When both ends coincide, dividing by the length would give NaN. Any unit direction does
    // instead, as with length 0 only a shape containing the point can be hit.
    Vec3 d = len > 0 ? (b - a) / len : Vec3{1, 0, 0};
    bool want = sc.ref.Ray(a, d, len, mask).second >= 0;
    EXPECT_EQ(sc.world.Linecast(a, b, mask), want);
}

struct GridConfig {
    const char* name;
    engine::PhysicsGridConfig grid;
    // Each grid setup has its own seed, so the setups also run through different scenes.
    uint64_t seed;
};

class PhysicsAgainstBruteForce : public ::testing::TestWithParam<GridConfig> {};

// Starts with 250 shapes, then alternates edits and queries so that faults left by earlier edits
// can surface later. Twelve rounds of 40 edits and 30 times four queries make 480 edits and 1440
// queries for each grid.
TEST_P(PhysicsAgainstBruteForce, QueriesMatchReferenceThroughEdits) {
    const GridConfig& cfg = GetParam();
    Scene sc(cfg.seed, cfg.grid);
    for (int i = 0; i < 250; ++i) {
        sc.Create();
    }
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        for (int i = 0; i < 40; ++i) {
            sc.Mutate();
        }
        for (int q = 0; q < 30; ++q) {
            SCOPED_TRACE(::testing::Message() << "query " << q);
            // One ray in eight has no limit, so the search must also end when nothing stops it.
            float maxDist = sc.rng.Range(0, 8) == 0 ? kInf : sc.F(0, 150);
            CheckRay(sc, sc.Point(70, 20), sc.Direction(), maxDist, sc.Mask());
            // Pointer picks: from high above towards the ground.
            Vec3 eye{sc.F(-50, 50), sc.F(15, 40), sc.F(-50, 50)};
            Vec3 ground{sc.F(-45, 45), 0, sc.F(-45, 45)};
            CheckRay(sc, eye, ground - eye, 200, sc.Mask());
            float r = sc.rng.Range(0, 10) == 0 ? -1.0f : sc.F(0, 10);
            CheckOverlap(sc, sc.Point(50, 8), r, sc.Mask());
            Vec3 a = sc.Point(50, 8);
            // One line in ten has no length, which covers the special case in CheckLinecast.
            Vec3 b = sc.rng.Range(0, 10) == 0 ? a : a + Vec3{sc.F(-20, 20), sc.F(-5, 5), sc.F(-20, 20)};
            CheckLinecast(sc, a, b, sc.Mask());
        }
    }
    EXPECT_GT(sc.world.Stats().largeProxies, 0) << "the scene should exercise the large list";
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Grids, PhysicsAgainstBruteForce,
                         ::testing::Values(GridConfig{"Default", {}, 10}, GridConfig{"Cubic4", {4, 4, 4}, 11},
                                           GridConfig{"Cubic1", {1, 1, 4}, 12},
                                           GridConfig{"Cubic16", {16, 16, 4}, 13},
                                           GridConfig{"Flat2Span1", {2, 3, 1}, 14},
                                           GridConfig{"Tiny", {0.3f, 0.5f, 8}, 15}),
                         [](const ::testing::TestParamInfo<GridConfig>& info) { return info.param.name; });

// ---- hand cases ----

struct ShapeDesc {
    bool box;
    Vec3 c;
    float r = 0;
    Vec3 half{};
    Quat rot{};
    int layer = 0;
    bool enabled = true;
};

ShapeDesc Sphere(Vec3 c, float r, int layer = 0) {
    return {false, c, r, {}, {}, layer};
}
ShapeDesc Box(Vec3 c, Vec3 half, Quat rot = {}, int layer = 0) {
    return {true, c, 0, half, rot, layer};
}
// Takes a copy, so it can wrap a Sphere or Box call directly inside a table row.
ShapeDesc Disabled(ShapeDesc s) {
    s.enabled = false;
    return s;
}

// Creates the shapes in table order and returns their ids. The first shape gets user 100, the next
// 101 and so on, which is what the expected users in the tables refer to.
std::vector<int> Build(PhysicsWorld& w, const std::vector<ShapeDesc>& specs) {
    std::vector<int> ids;
    for (const ShapeDesc& s : specs) {
        uint64_t user = 100 + ids.size();
        int id =
            s.box ? w.CreateBox(s.c, s.half, s.rot, s.layer, user) : w.CreateSphere(s.c, s.r, s.layer, user);
        // Proxies are created without an enabled argument, so the flag has to be set afterwards.
        w.SetEnabled(id, s.enabled);
        ids.push_back(id);
    }
    return ids;
}

struct RayCase {
    const char* name;
    std::vector<ShapeDesc> shapes;
    Vec3 origin;
    Vec3 dir;
    float maxDist;
    uint32_t mask;
    int expect; // index into shapes, -1 for no hit
    // Distance and normal are compared only when a hit is expected; rows with -1 hold
    // placeholders.
    float distance;
    Vec3 normal;
};

// Must stay above the tables that use it: within a source file, globals set up at run time are
// initialised in order of definition.
const float kS2 = std::sqrt(2.0f);

const RayCase kRayCases[] = {
    {"StartInsideBoxHitsAtZeroFacingBack",
     {Box({0, 0, 0}, {1, 1, 1})},
     {0.5f, 0, 0},
     {0, 0, 1},
     10,
     kAll,
     0,
     0,
     {0, 0, -1}},
    {"StartInsideSphereHitsAtZeroFacingBack",
     {Sphere({0, 0, 0}, 2)},
     {1, 0, 0},
     {1, 0, 0},
     10,
     kAll,
     0,
     0,
     {-1, 0, 0}},
    {"GrazingSphereTouches", {Sphere({0, 0, 0}, 1)}, {-5, 1, 0}, {1, 0, 0}, 10, kAll, 0, 5, {0, 1, 0}},
    {"PassingJustAboveSphereMisses", {Sphere({0, 0, 0}, 1)}, {-5, 1.001f, 0}, {1, 0, 0}, 10, kAll, -1, 0, {}},
    {"ParallelToFaceOutsideMisses",
     {Box({0, 0, 0}, {1, 1, 1})},
     {-5, 1.001f, 0},
     {1, 0, 0},
     10,
     kAll,
     -1,
     0,
     {}},
    {"ParallelAlongFaceTouches",
     {Box({0, 0, 0}, {1, 1, 1})},
     {-5, 1, 0},
     {1, 0, 0},
     10,
     kAll,
     0,
     4,
     {-1, 0, 0}},
    {"UnnormalisedDirectionMeasuresWorldUnits",
     {Box({0, 0, 0}, {1, 1, 1})},
     {0, 10, 0},
     {0, -3, 0},
     20,
     kAll,
     0,
     9,
     {0, 1, 0}},
    {"RotatedBoxReturnsFaceNormal",
     {Box({0, 0, 0}, {1, 1, 1}, Quat::AngleAxis(45, Vec3::Up()))},
     {-5, 0, 0.25f},
     {1, 0, 0},
     10,
     kAll,
     0,
     5.25f - kS2,
     {-kS2 / 2, 0, kS2 / 2}},
    {"MaskExcludingOnlyHitMisses", {Sphere({0, 0, 5}, 1, 3)}, {0, 0, 0}, {0, 0, 1}, 10, 1u << 4, -1, 0, {}},
    {"MaskSelectsFartherLayer",
     {Sphere({0, 0, 3}, 1, 3), Sphere({0, 0, 8}, 1, 4)},
     {0, 0, 0},
     {0, 0, 1},
     20,
     1u << 4,
     1,
     7,
     {0, 0, -1}},
    {"DisabledProxyIsSkipped", {Disabled(Sphere({0, 0, 5}, 1))}, {0, 0, 0}, {0, 0, 1}, 10, kAll, -1, 0, {}},
    {"NearerShapeWinsWhateverTheOrder",
     {Sphere({0, 0, 20}, 1), Box({0, 0, 10}, {1, 1, 1})},
     {0, 0, 0},
     {0, 0, 1},
     50,
     kAll,
     1,
     9,
     {0, 0, -1}},
    {"EqualDistanceGoesToLowestId",
     {Sphere({0, 0, 10}, 1), Sphere({0, 0, 10}, 1)},
     {0, 0, 0},
     {0, 0, 1},
     50,
     kAll,
     0,
     9,
     {0, 0, -1}},
    // The large list is searched before the grid, so here the higher id is met first.
    {"EqualDistanceGoesToLowestIdAcrossLists",
     {Sphere({0, 0, 10}, 1), Box({0, 0, 59}, {100, 100, 50})},
     {0, 0, 0},
     {0, 0, 1},
     50,
     kAll,
     0,
     9,
     {0, 0, -1}},
    {"MaxDistZeroOutsideMisses", {Sphere({0, 0, 5}, 1)}, {0, 0, 0}, {0, 0, 1}, 0, kAll, -1, 0, {}},
    {"MaxDistZeroInsideHits", {Sphere({0, 0, 0}, 1)}, {0, 0, 0.5f}, {0, 0, 1}, 0, kAll, 0, 0, {0, 0, -1}},
    {"MaxDistShortOfShapeMisses", {Sphere({0, 0, 5}, 1)}, {0, 0, 0}, {0, 0, 1}, 3.99f, kAll, -1, 0, {}},
    {"MaxDistReachingSurfaceHits", {Sphere({0, 0, 5}, 1)}, {0, 0, 0}, {0, 0, 1}, 4, kAll, 0, 4, {0, 0, -1}},
    {"ZeroDirectionMisses", {Sphere({0, 0, 0}, 1)}, {0, 0, 0}, {0, 0, 0}, 10, kAll, -1, 0, {}},
    {"ShapeBehindOriginMisses", {Sphere({0, 0, -5}, 1)}, {0, 0, 0}, {0, 0, 1}, 10, kAll, -1, 0, {}},
    {"NegativeRadiusActsAsPoint", {Sphere({0, 0, 0}, -2)}, {-5, 0, 0}, {1, 0, 0}, 10, kAll, 0, 5, {-1, 0, 0}},
    {"LargeGroundIsHitFarFromOrigin",
     {Box({0, -0.5f, 0}, {500, 0.5f, 500}, {}, 31)},
     {300, 10, -200},
     {0, -1, 0},
     100,
     kAll,
     0,
     10,
     {0, 1, 0}},
    {"SmallShapeOnLargeGroundWins",
     {Box({0, -0.5f, 0}, {500, 0.5f, 500}, {}, 31), Sphere({0, 1, 0}, 0.5f)},
     {0, 10, 0},
     {0, -1, 0},
     100,
     kAll,
     1,
     8.5f,
     {0, 1, 0}},
    {"LongRayCrossesManyEmptyCells",
     {Sphere({-60, 0, 0}, 0.5f), Sphere({60, 0, 0.2f}, 0.5f)},
     {-59, 0, 0},
     {1, 0, 0},
     kInf,
     kAll,
     1,
     118.54174f,
     {-0.9165151f, 0, -0.4f}},
};

TEST(PhysicsRaycast, HandCases) {
    for (const RayCase& c : kRayCases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        std::vector<int> ids = Build(w, c.shapes);
        RayHit hit;
        bool got = w.Raycast(c.origin, c.dir, c.maxDist, c.mask, &hit);
        ASSERT_EQ(got, c.expect >= 0);
        if (!got) {
            continue;
        }
        // Goes through the ids that Build returned, so the test does not assume that ids start at
        // 0.
        EXPECT_EQ(hit.id, ids[c.expect]);
        EXPECT_EQ(hit.user, 100u + c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(Distance(hit.normal, c.normal), 0.0f, 1e-4f);
        // Measured along the unit direction: for (0, -3, 0) from height 10, distance 9 must land
        // at height 1, not at -17.
        EXPECT_NEAR(Distance(hit.point, c.origin + c.dir.Normalized() * c.distance), 0.0f, 1e-4f);
    }
}

struct LineCase {
    const char* name;
    std::vector<ShapeDesc> shapes;
    Vec3 a, b;
    uint32_t mask;
    bool blocked;
};

// The ends belong to the line: stopping on the face at x = -1 is blocked, stopping at -1.01 is
// clear. In the last row the boxes cover z from 1.5 to 2.5 and from -2.5 to -1.5, which leaves the
// line at z = 0 free.
const LineCase kLineCases[] = {
    {"ThroughSphereIsBlocked", {Sphere({0, 0, 0}, 1)}, {-5, 0, 0}, {5, 0, 0}, kAll, true},
    {"EndingShortOfBoxIsClear", {Box({0, 0, 0}, {1, 1, 1})}, {-5, 0, 0}, {-1.01f, 0, 0}, kAll, false},
    {"EndingOnSurfaceIsBlocked", {Box({0, 0, 0}, {1, 1, 1})}, {-5, 0, 0}, {-1, 0, 0}, kAll, true},
    {"StartingInsideIsBlocked", {Sphere({0, 0, 0}, 1)}, {0, 0, 0}, {5, 0, 0}, kAll, true},
    {"PointInsideIsBlocked", {Sphere({0, 0, 0}, 1)}, {0.5f, 0, 0}, {0.5f, 0, 0}, kAll, true},
    {"PointOutsideIsClear", {Sphere({0, 0, 0}, 1)}, {1.5f, 0, 0}, {1.5f, 0, 0}, kAll, false},
    {"OtherLayerIsClear", {Sphere({0, 0, 0}, 1, 26)}, {-5, 0, 0}, {5, 0, 0}, 1u << 28, false},
    {"SideOffsetPassesBetween",
     {Box({0, 0, 2}, {1, 1, 0.5f}), Box({0, 0, -2}, {1, 1, 0.5f})},
     {-5, 0, 0},
     {5, 0, 0},
     kAll,
     false},
};

TEST(PhysicsLinecast, HandCases) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Build(w, c.shapes);
        EXPECT_EQ(w.Linecast(c.a, c.b, c.mask), c.blocked);
    }
}

struct OverlapCase {
    const char* name;
    std::vector<ShapeDesc> shapes;
    Vec3 c;
    float r;
    uint32_t mask;
    // Expected users in ascending id order, as the result is compared as a list.
    std::vector<uint64_t> users;
};

// The point (2, 2, 0) is 1.4142 from the box edge, so 1.4 does not reach. The turned box has its
// edge at x = 1.4142, and 1e-4 is added to the exact gap so that rounding cannot decide the
// result. In the mask row, 101 drops out by layer and 102 because it is disabled. The last row
// mixes small and very large shapes, so results from both lists have to be merged by id.
const OverlapCase kOverlapCases[] = {
    {"TouchingSpheresCount", {Sphere({0, 0, 0}, 1)}, {3, 0, 0}, 2, kAll, {100}},
    {"SpheresApartDoNot", {Sphere({0, 0, 0}, 1)}, {3, 0, 0}, 1.99f, kAll, {}},
    {"TouchingBoxFaceCounts", {Box({0, 0, 0}, {1, 2, 1})}, {0, 4, 0}, 2, kAll, {100}},
    {"NearBoxCornerButOutsideDoesNot", {Box({0, 0, 0}, {1, 1, 1})}, {2, 2, 0}, 1.4f, kAll, {}},
    {"RotatedBoxCornerReached",
     {Box({0, 0, 0}, {1, 1, 1}, Quat::AngleAxis(45, Vec3::Up()))},
     {2, 0, 0},
     2 - kS2 + 1e-4f,
     kAll,
     {100}},
    {"ZeroRadiusInsideBoxCounts", {Box({0, 0, 0}, {1, 1, 1})}, {0.5f, 0.5f, 0.5f}, 0, kAll, {100}},
    {"NegativeRadiusActsAsPoint", {Sphere({0, 0, 0}, 1)}, {0.5f, 0, 0}, -3, kAll, {100}},
    {"MaskAndDisabledAreSkipped",
     {Sphere({0, 0, 0}, 1, 27), Sphere({0, 0, 0}, 1, 28), Disabled(Sphere({0, 0, 0}, 1, 27)),
      Sphere({0, 0, 0}, 1, 27)},
     {0, 0, 0},
     1,
     1u << 27,
     {100, 103}},
    {"GridAndLargeResultsInIdOrder",
     {Sphere({0, 0, 0}, 1), Box({0, -1, 0}, {300, 1, 300}), Sphere({1, 0, 0}, 1),
      Box({0, 0, 0}, {50, 50, 0.1f}), Sphere({-1, 0, 0}, 1)},
     {0, 0, 0},
     0.5f,
     kAll,
     {100, 101, 102, 103, 104}},
};

TEST(PhysicsOverlap, HandCases) {
    for (const OverlapCase& c : kOverlapCases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        Build(w, c.shapes);
        std::vector<uint64_t> got;
        // The returned count is checked as well as the list; here they agree because got starts
        // empty.
        EXPECT_EQ(w.OverlapSphere(c.c, c.r, c.mask, got), int(c.users.size()));
        EXPECT_EQ(got, c.users);
    }
}

// ---- lifecycle ----

TEST(PhysicsWorldIds, DestroyedIdIsReusedForTheNewProxyOnly) {
    PhysicsWorld w;
    int a = w.CreateSphere({0, 0, 0}, 1, 0, 11);
    int b = w.CreateSphere({10, 0, 0}, 1, 0, 22);
    w.Destroy(a);
    EXPECT_FALSE(w.IsAlive(a));
    std::vector<uint64_t> got;
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 2, kAll, got), 0);
    // A null hit pointer is allowed when only yes or no is wanted.
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAll, nullptr));

    // The new proxy is of the other kind and in another place, so anything left of the old sphere
    // under this id would show.
    int c = w.CreateBox({20, 0, 0}, {1, 1, 1}, {}, 0, 33);
    EXPECT_EQ(c, a);
    EXPECT_TRUE(w.IsAlive(c));
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 2, kAll, got), 0) << "the old shape must be gone";
    RayHit hit;
    ASSERT_TRUE(w.Raycast({20, 5, 0}, {0, -1, 0}, 10, kAll, &hit));
    EXPECT_EQ(hit.id, c);
    EXPECT_EQ(hit.user, 33u);
    // Calls on a dead id change nothing.
    w.Destroy(b);
    // Were this move on a dead id carried out, the sphere would cover (20, 0, 0) and user 22 would
    // join the result below.
    w.MoveSphere(b, {20, 0, 0}, 5);
    w.SetEnabled(b, true);
    EXPECT_EQ(w.OverlapSphere({20, 0, 0}, 0.1f, kAll, got), 1);
    // Queries append to got, and it holds only 33 because the earlier ones found nothing.
    EXPECT_EQ(got, std::vector<uint64_t>{33});
}

TEST(PhysicsWorldMoves, MoveInsideSameCellsEditsNoBuckets) {
    // Cells of 4 are centred on multiples of 4: [-2, 2), [2, 6), ...
    PhysicsWorld w({4, 4, 4});
    int id = w.CreateSphere({0, 1, 0}, 0.5f, 0, 1);
    w.CreateSphere({30, 1, 1}, 0.5f, 0, 2); // grows the grid once, early
    // Read after the second sphere has made the grid grow, so edits caused by the growth are not
    // counted against the moves.
    uint64_t before = w.Stats().bucketEdits;

    // The sphere now spans 0.2 to 1.4 in x and -1.1 to 0.1 in z, still inside the cell from -2 to
    // 2, so only its stored shape may change.
    w.MoveSphere(id, {0.8f, 1, -0.5f}, 0.6f);
    EXPECT_EQ(w.Stats().bucketEdits, before);
    RayHit hit;
    ASSERT_TRUE(w.Raycast({0.8f, 10, -0.5f}, {0, -1, 0}, 20, kAll, &hit));
    EXPECT_EQ(hit.id, id);
    // The old centre is 0.94 away from the new one, outside the radius of 0.6.
    EXPECT_FALSE(w.Raycast({0, 10, 0}, {0, -1, 0}, 20, kAll, nullptr)) << "old place still answers";

    // Into the neighbouring cell: one removal and one insertion.
    w.MoveSphere(id, {4, 1, -0.5f}, 0.6f);
    EXPECT_EQ(w.Stats().bucketEdits, before + 2);
    ASSERT_TRUE(w.Raycast({4, 10, -0.5f}, {0, -1, 0}, 20, kAll, &hit));
    EXPECT_EQ(hit.id, id);
    EXPECT_FALSE(w.Raycast({0.8f, 10, -0.5f}, {0, -1, 0}, 20, kAll, nullptr));
}

TEST(PhysicsWorldMoves, ShapesFarFromTheRestAreStillFound) {
    PhysicsWorld w;
    for (int i = 0; i < 20; ++i) {
        w.CreateSphere({float(i), 0, 0}, 0.4f, 0, uint64_t(i));
    }
    int high = w.CreateSphere({0, 999, 0}, 0.5f, 1, 500);
    // Neighbouring floats are a whole unit apart at 1e7, so adding the radius of 0.5 to x is lost
    // in rounding. The shape must be found all the same.
    int remote = w.CreateSphere({1e7f, 0, 0}, 0.5f, 1, 600);
    std::vector<uint64_t> got;
    EXPECT_EQ(w.OverlapSphere({0, 999, 0}, 1, kAll, got), 1);
    EXPECT_EQ(w.OverlapSphere({1e7f, 0, 0}, 1, kAll, got), 1);
    // Both queries append to the same list, so it shows the results of the two in turn.
    EXPECT_EQ(got, (std::vector<uint64_t>{500, 600}));
    RayHit hit;
    ASSERT_TRUE(w.Raycast({1e7f, 10, 0}, {0, -1, 0}, 20, 1u << 1, &hit));
    EXPECT_EQ(hit.id, remote);
    ASSERT_TRUE(w.Raycast({0, 1010, 0}, {0, -1, 0}, 20, 1u << 1, &hit));
    EXPECT_EQ(hit.id, high);
    // Coming back among the others works like any move.
    w.MoveSphere(remote, {5, 0, 3}, 0.5f);
    // The sphere at (5, 0, 0) from the row is also on this line, but on layer 0; the mask makes
    // sure that the moved one is what blocks it.
    EXPECT_TRUE(w.Linecast({5, 0, 10}, {5, 0, 0}, 1u << 1));
}

TEST(PhysicsWorldMoves, NonFinitePlacementIsIgnoredUntilRepaired) {
    PhysicsWorld w;
    int id = w.CreateSphere({0, 0, 0}, 1, 0, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    w.MoveSphere(id, {nan, 0, 0}, 1);
    std::vector<uint64_t> got;
    // A radius of 100 would take in any shape near the old place, so a count of 0 shows that the
    // proxy is left out altogether and not kept where it was.
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 100, kAll, got), 0);
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAll, nullptr));
    EXPECT_FALSE(w.Linecast({0, 5, 0}, {0, -5, 0}, kAll));
    w.MoveBox(id, {0, nan, 0}, {1, 1, 1}, {});
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAll, nullptr));

    // The proxy stayed alive under its id all along, so one finite move is enough to bring it
    // back, here as a sphere again after the box.
    w.MoveSphere(id, {0, 0, 0}, 1);
    EXPECT_TRUE(w.Raycast({0, 5, 0}, {0, -1, 0}, 10, kAll, nullptr));
    // Non-finite queries find nothing rather than everything.
    EXPECT_FALSE(w.Raycast({nan, 0, 0}, {0, -1, 0}, 10, kAll, nullptr));
    // A NaN limit fails every comparison, so it needs handling of its own to come out as a miss.
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, nan, kAll, nullptr));
    EXPECT_EQ(w.OverlapSphere({0, nan, 0}, 1, kAll, got), 0);
}

TEST(PhysicsWorldLayers, LayerAndEnableChangesApplyImmediately) {
    PhysicsWorld w;
    int id = w.CreateSphere({0, 0, 0}, 1, 27, 9);
    std::vector<uint64_t> got;
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1, 1u << 27, got), 1);
    w.SetLayer(id, 28);
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1, 1u << 27, got), 0);
    EXPECT_EQ(w.OverlapSphere({0, 0, 0}, 1, 1u << 28, got), 1);
    w.SetEnabled(id, false);
    // Tried with all layers, so only the disabled state can be the reason for the miss.
    EXPECT_FALSE(w.Linecast({-3, 0, 0}, {3, 0, 0}, kAll));
    w.SetEnabled(id, true);
    EXPECT_TRUE(w.Linecast({-3, 0, 0}, {3, 0, 0}, kAll));
    // An out-of-range layer is repaired to 0 rather than matching every mask bit.
    w.SetLayer(id, 40);
    // The mask ~1u holds every layer except 0. A miss here together with a hit on 1u leaves 0 as
    // the only possible layer.
    EXPECT_FALSE(w.Linecast({-3, 0, 0}, {3, 0, 0}, ~1u));
    EXPECT_TRUE(w.Linecast({-3, 0, 0}, {3, 0, 0}, 1u));
}

} // namespace
