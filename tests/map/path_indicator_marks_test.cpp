// The arrow marks the path indicator draws along its line: they ride the texture offset and follow the route.
#include <algorithm>
#include <cmath>
#include <string>

#include "map/path_indicator.h"
#include "map_fixture.h"
#include "platform/render/render_components.h"

using namespace map_test;
using ZORV::Path;
using ZORV::PathIndicator;

namespace {

// PathIndicator::instance is static and would outlive a test, so it is emptied both before and
// after each one. A test must not start with an indicator whose world has already gone.
class IndicatorMarks : public MapTest {
protected:
    IndicatorMarks() { PathIndicator::instance = {}; }
    ~IndicatorMarks() override { PathIndicator::instance = {}; }

    // Adds the LineRenderer before the PathIndicator on the same object, and sets the path before
    // a frame has run. The counter keeps object names distinct when a test makes two indicators.
    // The line member holds the renderer of the latest call.
    PathIndicator* Make(Path* path) {
        engine::GameObject* o = world().CreateObject("Indicator" + std::to_string(made++));
        line = o->AddComponent<engine::LineRenderer>();
        PathIndicator* ind = o->AddComponent<PathIndicator>();
        ind->path = engine::Ref<Path>(path);
        return ind;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame();
        }
    }
    // Hidden marks stay among the children, so the active flag decides what counts as drawn. Child
    // order is kept, which lets the tests take entry 0 as mark 0.
    std::vector<engine::GameObject*> Shown(const PathIndicator* ind) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* m : ind->marks()->children()) {
            if (m->activeSelf()) {
                out.push_back(m);
            }
        }
        return out;
    }
    // The direction a mark's arrow points in the ground plane.
    static Vec3 Forward(const engine::GameObject* m) { return m->transform().rotation() * Vec3{0, 0, 1}; }

    engine::LineRenderer* line = nullptr;
    int made = 0;
};

} // namespace

TEST_F(IndicatorMarks, MoveForwardWithTheOffsetAndStayOutOfTheHash) {
    Path* road = MakePath("Road", {Marker("r0", Vec3{0, 0, 0}), Marker("r1", Vec3{10, 0, 0})});
    Path::Init();
    PathIndicator* ind = Make(road);
    Frames(5);
    ASSERT_TRUE(ind->marks()->viewOnly());
    std::vector<engine::GameObject*> before = Shown(ind);
    ASSERT_GE(before.size(), 6u);
    const float x0 = before[0]->transform().position().x;
    // The road starts at the origin and runs along x, so the distance along the route and the x
    // coordinate are the same number here.
    EXPECT_NEAR(x0, ind->MarkDistance(0), 1e-4f);
    const uint64_t hash = eng.StateHash();

    const double t0 = engine::Time::time();
    // The offset falls as the marks advance. Negated, it gives the phase as a fraction of one mark
    // spacing.
    const float phase0 = -ind->textureOffset.x;
    Frames(30);
    // The scroll speed counts mark spacings per second, so time times speed is a phase change, and
    // the spacing turns that into world units.
    const float moved = float(engine::Time::time() - t0) * ind->scrollSpeed * ind->markSpacing;
    ASSERT_GT(moved, 0.1f);
    ASSERT_LT(phase0 + moved / ind->markSpacing, 1.f); // no wrap yet: mark 0 is still the last one
    EXPECT_NEAR(Shown(ind)[0]->transform().position().x, x0 + moved, 1e-3f);
    EXPECT_GT(Forward(Shown(ind)[0]).x, 0.99f);
    // Only the marks moved, and they are left out of the state.
    EXPECT_EQ(eng.StateHash(), hash);
}

TEST_F(IndicatorMarks, FollowEveryLegOfTheRouteAndStopAtItsEnd) {
    // Four east, then six north.
    Path* road = MakePath(
        "Road", {Marker("r0", Vec3{0, 0, 0}), Marker("r1", Vec3{4, 0, 0}), Marker("r2", Vec3{4, 0, 6})});
    Path::Init();
    PathIndicator* ind = Make(road);
    for (int step = 0; step < 4; ++step) {
        // The first step gives the marks a few frames to appear. The later steps of 23 frames
        // sample the legs at other phases, so marks are met at different places around the corner.
        Frames(step == 0 ? 5 : 23);
        SCOPED_TRACE(step);
        int onSecondLeg = 0;
        for (engine::GameObject* m : Shown(ind)) {
            const Vec3 p = m->transform().position();
            const Vec3 f = Forward(m);
            // A mark exactly on the corner at (4, 0, 0) has z 0 and is counted with the first leg,
            // so it must still point east.
            if (std::fabs(p.z) < 1e-3f) {
                EXPECT_TRUE(p.x >= -1e-3f && p.x <= 4 + 1e-3f) << p.x;
                EXPECT_GT(f.x, 0.99f);
            } else {
                ++onSecondLeg;
                EXPECT_NEAR(p.x, 4, 1e-3f);
                EXPECT_LE(p.z, 6 + 1e-3f);
                EXPECT_GT(f.z, 0.99f);
            }
        }
        EXPECT_GE(onSecondLeg, 3);
    }
}

TEST_F(IndicatorMarks, AShortRouteShowsFewerMarksAndNonePastItsEnd) {
    Path* longRoad = MakePath("Long", {Marker("l0", Vec3{0, 0, 0}), Marker("l1", Vec3{12, 0, 0})});
    Path* shortRoad = MakePath("Short", {Marker("s0", Vec3{0, 0, 5}), Marker("s1", Vec3{3, 0, 5})});
    Path::Init();
    PathIndicator* longInd = Make(longRoad);
    PathIndicator* shortInd = Make(shortRoad);
    Frames(5);
    EXPECT_GT(Shown(longInd).size(), Shown(shortInd).size());
    // Nine passes of seven frames watch the short route over 63 frames, which catches a mark that
    // slips past x = 3 at some phases and not at others.
    for (int i = 0; i < 60; i += 7) {
        Frames(7);
        ASSERT_GE(Shown(shortInd).size(), 1u);
        for (engine::GameObject* m : Shown(shortInd)) {
            EXPECT_LE(m->transform().position().x, 3 + 1e-3f);
        }
    }
}

// The lead-ins differ: north needs about 9.97 + 1 units to reach home and south about 6.32 + 1.
// Marks spaced from each route's own start would not generally coincide on home, so equal
// positions show that the phase is tied to the shared stretch.
TEST_F(IndicatorMarks, RoutesThatJoinShareTheirMarksOnTheCommonStretch) {
    Path* home = MakePath("Home", {Marker("h0", Vec3{10, 0, 0}), Marker("h1", Vec3{20, 0, 0})});
    Path* north = MakePath("North", {Marker("n0", Vec3{0, 0, 4.3f}), Marker("n1", Vec3{9, 0, 0})}, {home});
    Path* south = MakePath("South", {Marker("s0", Vec3{3, 0, -2}), Marker("s1", Vec3{9, 0, 0})}, {home});
    Path::Init();
    PathIndicator* a = Make(north);
    PathIndicator* b = Make(south);
    Frames(17);
    auto onHome = [&](const PathIndicator* ind) {
        std::vector<float> xs;
        for (engine::GameObject* m : Shown(ind)) {
            const Vec3 p = m->transform().position();
            if (std::fabs(p.z) < 1e-3f && p.x >= 10) {
                xs.push_back(p.x);
            }
        }
        // Sorting removes the order of the children, so marks are paired by position along the
        // road.
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    const std::vector<float> xa = onHome(a), xb = onHome(b);
    ASSERT_GE(xa.size(), 5u);
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(xa.size(), xb.size());
    for (size_t i = 0; i < xa.size(); ++i) {
        EXPECT_NEAR(xa[i], xb[i], 1e-3f);
    }
}
