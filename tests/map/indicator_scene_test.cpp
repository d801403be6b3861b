// The path indicator following each route, and both maps built from a scene file.
#include <fstream>
#include <sstream>

#include "map/path_indicator.h"
#include "map_fixture.h"
#include "platform/engine/log.h"
#include "platform/render/render_components.h"

using namespace map_test;
using ZORV::BuildPlatform;
using ZORV::Path;
using ZORV::PathIndicator;

namespace {

// Fixture for the path indicator: a test lays out paths, runs Path::Init, makes an indicator on
// one of them and steps frames until its routine has drawn. The drawn line is then compared with
// the waypoint lists of the paths it should follow.
class Indicator : public MapTest {
protected:
    // The base fixture's ClearStatics does not touch this class-wide handle, so it is emptied here
    // before and after each test.
    Indicator() { PathIndicator::instance = {}; }
    ~Indicator() override { PathIndicator::instance = {}; }

    // The path is assigned after the component is added but before any frame runs. It may be null,
    // and line refers to the indicator made last.
    PathIndicator* Make(Path* path) {
        engine::GameObject* o = world().CreateObject("Indicator");
        line = o->AddComponent<engine::LineRenderer>();
        PathIndicator* ind = o->AddComponent<PathIndicator>();
        ind->path = engine::Ref<Path>(path);
        return ind;
    }
    // S (level 2) ends on a plain marker and goes on to A or B.
    void Fork() {
        // A and B come first because S takes pointers to them. The order {a, b} decides the
        // branch: level 2 leads to A, level 3 to B, and level 0 leaves the choice to chance.
        a = MakePath("A", {Marker("a0", Vec3{6, 0, -2}), Marker("a1", Vec3{9, 0, -2})});
        b = MakePath("B", {Marker("b0", Vec3{6, 0, 2}), Marker("b1", Vec3{9, 0, 2})});
        s = MakePath("S", {Marker("s0", Vec3{0, 0, 0}), Marker("s1", Vec3{4, 0, 0})}, {a, b}, 2);
    }
    // Joins the lists as the paths give them now, so call it after any change to a route. It adds
    // no closing point for a loop.
    static std::vector<Vec3> Concat(std::initializer_list<const Path*> paths) {
        std::vector<Vec3> out;
        for (const Path* p : paths) {
            std::vector<Vec3> pts = p->GetAllWaypointList();
            out.insert(out.end(), pts.begin(), pts.end());
        }
        return out;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame();
        }
    }
    engine::LineRenderer* line = nullptr;
    Path *s = nullptr, *a = nullptr, *b = nullptr;
};

} // namespace

TEST_F(Indicator, DrawsThePathAndItsContinuationFourFramesAfterStart) {
    Fork();
    Path::Init();
    PathIndicator* ind = Make(s);
    EXPECT_EQ(PathIndicator::instance.get(), ind);
    Frames(4);
    EXPECT_TRUE(line->positions.empty());
    Frames(1);
    EXPECT_EQ(line->positions, Concat({s, a}));
    EXPECT_FLOAT_EQ(ind->textureOffset.x, -float(engine::Time::time()) * 0.5f);
    // Without this the line above would also hold if time stood still, with both sides at zero.
    EXPECT_LT(ind->textureOffset.x, 0);
}

TEST_F(Indicator, RedrawsAfterEveryNewTowerAndEndsOnTheSameLine) {
    Fork();
    Path::Init();
    Make(s);
    Frames(5);
    ASSERT_EQ(line->positions, Concat({s, a}));
    // The new level changes the route at once, but the drawn line keeps showing A until a redraw
    // has finished.
    s->level = 3;
    for (int i = 0; i < 3; ++i) {
        ZORV::ZORV::OnNewTower(nullptr);
    }
    // Each new tower starts its own waiting routine; the requests are not merged.
    EXPECT_EQ(world().RunningRoutineCount(), 3u);
    // A redraw shows on the fourth frame after the request, one frame sooner than the first
    // drawing after Make, so three frames must leave the old line.
    Frames(3);
    EXPECT_EQ(line->positions, Concat({s, a}));
    Frames(1);
    EXPECT_EQ(line->positions, Concat({s, b}));
    EXPECT_EQ(world().RunningRoutineCount(), 0u);
    // The class-wide call redraws the last indicator made.
    s->level = 2;
    PathIndicator::update_path();
    Frames(4);
    EXPECT_EQ(line->positions, Concat({s, a}));
}

TEST_F(Indicator, StopsListeningWhileDisabled) {
    Fork();
    Path::Init();
    PathIndicator* ind = Make(s);
    Frames(5);
    ind->SetEnabled(false);
    // Had the disabled indicator still been listening, this call would have started a routine.
    ZORV::ZORV::OnNewTower(nullptr);
    EXPECT_EQ(world().RunningRoutineCount(), 0u);
}

TEST_F(Indicator, RandomBranchDrawsOneWholeRoute) {
    Fork();
    s->level = 0;
    Path::Init();
    Make(s);
    Frames(5);
    // Either branch is right, but whole lists are compared, so a line mixing points of A and B
    // fails.
    EXPECT_TRUE(line->positions == Concat({s, a}) || line->positions == Concat({s, b}));
}

TEST_F(Indicator, LoopClosesUnlessItWarpsToItsStart) {
    for (bool warp : {false, true}) {
        SCOPED_TRACE(warp);
        Path* l = MakePath(
            "L", {Marker("l0", Vec3{0, 0, 0}), Marker("l1", Vec3{3, 0, 0}), Marker("l2", Vec3{3, 0, 3})});
        l->loop = true;
        l->warpToStart = warp;
        Path* in = MakePath("In", {Marker("i0", Vec3{-5, 0, 0}), Marker("i1", Vec3{-1, 0, 0})}, {l});
        Path::Init();
        Make(in);
        Frames(5);
        std::vector<Vec3> want = Concat({in, l});
        // A loop that is walked round gets its first waypoint (0, 0, 0) again at the end. One that
        // warps back has no such stretch to draw.
        if (!warp) {
            want.push_back(Vec3{0, 0, 0});
        }
        EXPECT_EQ(line->positions, want);
        // Both rounds share one world, so the first round's paths and indicator are destroyed
        // right away, before the second builds its own.
        world().ClearScene();
        world().FlushDestroyed();
    }
}

TEST_F(Indicator, FollowsTheRouteAcrossAPlatformAfterARebuild) {
    // Centred at x = 12 with five columns, the platform has its cells at x = 10 to 14, and its
    // middle row at z = 1 lies on the road.
    BuildPlatform* plat = Platform("P", Vec3{12, 0, 1}, 5, 3);
    Path* road =
        MakePath("Road", {Marker("m0", Vec3{5, 0, 1}), &plat->gameObject(), Marker("m2", Vec3{19, 0, 1})});
    Path::Init();
    Make(road);
    Frames(5);
    ASSERT_EQ(line->positions.size(), 8u);
    // The tower stands at (12, 0, 1), right on the straight line from x = 5 to x = 19. That line
    // is 14 long, so the way round it must be longer.
    ASSERT_TRUE(PlaceTower(plat, Id(plat, 2, 1)));
    ZORV::ZORV::OnNewTower(nullptr);
    Frames(4);
    EXPECT_EQ(line->positions, road->GetAllWaypointList());
    EXPECT_GT(Length(line->positions), 14.0f);
}

TEST_F(Indicator, NetworkTurningBackStopsAtTheRepeatedPath) {
    Path* y = MakePath("Y", {Marker("y0", Vec3{0, 0, 5}), Marker("y1", Vec3{0, 0, 10})});
    Path* x = MakePath("X", {Marker("x0", Vec3{0, 0, 0}), Marker("x1", Vec3{0, 0, 4})}, {y});
    // X does not exist yet when Y is made, so the link that closes the circle X, Y, X is added
    // afterwards. The indicator must draw each path once and stop on meeting X again.
    y->nextPath.push_back(engine::Ref<Path>(x));
    Path* st = MakePath("S", {Marker("s0", Vec3{0, 0, -5}), Marker("s1", Vec3{0, 0, -1})}, {x});
    Path::Init();
    Make(st);
    Frames(5);
    EXPECT_EQ(line->positions, Concat({st, x, y}));
}

TEST_F(Indicator, WithoutPathWarnsAndDrawsNothing) {
    Make(nullptr);
    // The warning counter is not reset here, so only its growth counts.
    const int warnings = engine::WarningCount();
    Frames(5);
    EXPECT_GT(engine::WarningCount(), warnings);
    EXPECT_TRUE(line->positions.empty());
}

TEST_F(MapTest, BothMapsComeFromTheSceneFile) {
    // The scene file names engine and render components too, while the fixture registers only
    // those of the map.
    engine::RegisterEngineComponents(eng.registry());
    engine::RegisterRenderComponents(eng.registry());
    std::ifstream f(std::string(ZORV_SOURCE_DIR) + "/tests/map/data/two_maps.json");
    std::stringstream text;
    text << f.rdbuf();
    ASSERT_TRUE(eng.loader().LoadSceneText(text.str(), "two_maps"));
    EXPECT_EQ(eng.loader().problems(), 0);
    auto platforms = world().FindAll<BuildPlatform>();
    ASSERT_EQ(platforms.size(), 2u);
    for (BuildPlatform* p : platforms) {
        // Cells are formatted before Path::Init, the same order as in the tests that build their
        // platforms by hand.
        p->Format(1, true);
    }
    Path::Init(1);

    Path* road = world().FindPath("PlayerMap/Road")->GetComponent<Path>();
    Path* home = world().FindPath("PlayerMap/Home")->GetComponent<Path>();
    Path* enemy = world().FindPath("EnemyMap/Road_")->GetComponent<Path>();
    BuildPlatform* field = world().FindPath("PlayerMap/Field")->GetComponent<BuildPlatform>();
    BuildPlatform* enemyField = world().FindPath("EnemyMap/Field_")->GetComponent<BuildPlatform>();
    // Both values are expected for paths and for platforms alike, so a flag stuck at its default
    // would fail.
    EXPECT_FALSE(road->is_top_level());
    EXPECT_TRUE(enemy->is_top_level());
    EXPECT_TRUE(field->is_top_level());
    EXPECT_FALSE(enemyField->is_top_level());
    EXPECT_EQ(field->unavailablePrefabIDList, (std::vector<int>{3, 4}));
    EXPECT_TRUE(field->walkable);
    EXPECT_TRUE(enemyField->walkable);
    ASSERT_EQ(road->nextPath.size(), 1u);
    EXPECT_EQ(road->NextAt(0), home);
    EXPECT_TRUE(home->nextPath.empty()); // the empty entry is dropped
    // Home is not listed, because Road leads into it.
    EXPECT_EQ(Path::GetAllStartingPath(), (std::vector<Path*>{road, enemy}));
    EXPECT_EQ(road->GetNextShortestPath(), home);
    EXPECT_FLOAT_EQ(road->dynamicOffset, 0.3f);
    // Start to the field's first cell, across it, on to the gate, then the home path.
    EXPECT_FLOAT_EQ(road->GetDistanceToEnd(false), 4 + 4 + 4 + 0 + 4);
    EXPECT_TRUE(std::isfinite(enemy->GetDistanceToEnd(false)));

    // Five frames again, the time an indicator needs from its start to its first line.
    for (int i = 0; i < 5; ++i) {
        eng.Frame();
    }
    auto* line = world().FindPath("PlayerMap/Indicator")->GetComponent<engine::LineRenderer>();
    // Joined by hand, since Concat belongs to the Indicator fixture and this test runs on MapTest.
    std::vector<Vec3> want = road->GetAllWaypointList();
    std::vector<Vec3> more = home->GetAllWaypointList();
    want.insert(want.end(), more.begin(), more.end());
    EXPECT_EQ(line->positions, want);
}
