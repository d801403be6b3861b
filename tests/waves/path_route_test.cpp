// Creeps walking the map's paths: waypoints to the base, lives taken from the side the creep attacks,
// branches, and creeps re-routed when a tower lands on their platform section.
#include <fstream>
#include <sstream>

#include "map/map_fixture.h"
#include "platform/render/render_components.h"
#include "platform/engine/scene.h"
#include "presentation/object_pool.h"
#include "units/battle_hooks.h"
#include "units/unit_creep.h"
#include "waves/path_route.h"
#include "waves/spawn_manager.h"
#include "waves/wave_hooks.h"

using map_test::Vec3;
using ZORV::BattleHooks;
using ZORV::CreepRoute;
using ZORV::Path;
using ZORV::UnitCreep;
using ZORV::WaveHooks;

namespace {

struct RouteTest : map_test::MapTest {
    int playerLost = 0, enemyLost = 0, arrivals = 0;
    engine::GameObject* tmpl = nullptr;

    RouteTest() {
        BattleHooks::Clear();
        WaveHooks::Clear();
        engine::RegisterEngineComponents(eng.registry());
        engine::RegisterRenderComponents(eng.registry());
        // The game's own wiring hands out the routes; the life and arrival hooks are then watched here.
        ZORV::InstallWaveHooks();
        BattleHooks::playerLostLife = [this](int n) { playerLost += n; };
        BattleHooks::enemyLostLife = [this](int n) { enemyLost += n; };
        BattleHooks::enemyModeAvailable = [] { return true; };
        BattleHooks::creepDestroyed = [this](UnitCreep*, bool reach) { arrivals += reach ? 1 : 0; };
        ZORV::ObjectPoolManager::Init();
        tmpl = world().CreateTemplate("creep");
        auto* c = tmpl->AddComponent<UnitCreep>();
        c->pathOffsetMode = ZORV::_PathOffsetMode::None;
        c->statsList[0].hp = 10;
        c->statsList[0].speed = 5;
    }
    ~RouteTest() override {
        BattleHooks::Clear();
        WaveHooks::Clear();
    }

    void LoadTwoMaps() {
        std::ifstream f(std::string(ZORV_SOURCE_DIR) + "/tests/waves/data/two_maps.json");
        std::stringstream text;
        text << f.rdbuf();
        ASSERT_TRUE(eng.loader().LoadSceneText(text.str(), "two_maps"));
        ASSERT_EQ(eng.loader().problems(), 0);
        for (ZORV::BuildPlatform* p : world().FindAll<ZORV::BuildPlatform>()) {
            p->Format(1, true);
        }
        Path::Init(1);
    }
    Path* PathAt(const std::string& name) { return world().FindPath(name)->GetComponent<Path>(); }

    // A creep from the pool, started on the route of `start` as the spawn manager starts it.
    UnitCreep* Spawn(Path* start, const std::string& name, bool flying = false) {
        engine::GameObject* obj = ZORV::ObjectPoolManager::Spawn(tmpl);
        obj->SetName(name);
        auto* c = obj->GetComponent<UnitCreep>();
        c->flying = flying;
        c->Init(0, WaveHooks::RouteOf(start), -1, -1, true, false);
        return c;
    }

    // Frames until the creep has arrived (or `limit` frames), calling `each` after every frame.
    template <class F> void WalkToEnd(UnitCreep* c, F each, int limit = 2000) {
        for (int i = 0; i < limit && !c->arrived; ++i) {
            eng.Frame(0.02);
            each();
        }
    }
    void WalkToEnd(UnitCreep* c) {
        WalkToEnd(c, [] {});
    }
};

bool Same(Vec3 a, Vec3 b) {
    return engine::Distance(a, b) < 1e-4f;
}

// Consecutive repeats removed: the last point of a path is the first of the next.
std::vector<Vec3> Squeezed(const std::vector<Vec3>& in) {
    std::vector<Vec3> out;
    for (Vec3 p : in) {
        if (out.empty() || !Same(out.back(), p)) {
            out.push_back(p);
        }
    }
    return out;
}

// Every point of every waypoint of `paths`, in walking order.
std::vector<Vec3> PointsOf(const std::vector<Path*>& paths, bool bypass = false) {
    std::vector<Vec3> out;
    for (Path* p : paths) {
        for (int i = 0; i < p->GetWPCount(); ++i) {
            for (Vec3 q : p->GetWP(i, bypass)) {
                out.push_back(q);
            }
        }
    }
    return Squeezed(out);
}

struct SideCase {
    const char* start;
    const char* next; // continuation walked after `start`, or null
    const char* creep;
    bool flying; // takes the flying bypass across platforms
    int playerLost, enemyLost;
};

class Sides : public RouteTest, public ::testing::WithParamInterface<SideCase> {};

} // namespace

TEST_P(Sides, CreepWalksEveryWaypointToTheBaseAndTakesLivesFromItsSide) {
    const SideCase& k = GetParam();
    LoadTwoMaps();
    std::vector<Path*> walked = {PathAt(k.start)};
    if (k.next) {
        walked.push_back(PathAt(k.next));
    }
    UnitCreep* c = Spawn(walked[0], k.creep, k.flying);
    ASSERT_NE(c->path, nullptr);
    EXPECT_FLOAT_EQ(c->GetPathDist(), walked[0]->GetDistanceToEnd(false));
    ASSERT_TRUE(Same(c->GetPos(), walked[0]->GetWP(0, false).front())) << "placed on the first point";
    ASSERT_EQ(walked[0]->GetCreepOnPath().size(), 1u) << "the path knows the creep walking it";

    std::vector<Vec3> reached = {c->GetPos()};
    std::vector<CreepRoute*> routes;
    WalkToEnd(c, [&] {
        reached.push_back(c->GetLastTargetPos());
        if (c->path && (routes.empty() || routes.back() != c->path)) {
            routes.push_back(c->path);
        }
    });
    ASSERT_TRUE(c->arrived);
    EXPECT_EQ(Squeezed(reached), PointsOf(walked, k.flying));
    ASSERT_EQ(routes.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(routes[i], WaveHooks::RouteOf(walked[i])) << "one route per path, kept";
        EXPECT_TRUE(walked[i]->GetCreepOnPath().empty()) << "left path " << i;
    }
    EXPECT_EQ(playerLost, k.playerLost);
    EXPECT_EQ(enemyLost, k.enemyLost);
    EXPECT_EQ(arrivals, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BothMaps, Sides,
    ::testing::Values(SideCase{"PlayerMap/Road", "PlayerMap/Home", "Creep_orange", false, 1, 0},
                      SideCase{"PlayerMap/Road", "PlayerMap/Home", "Creep_orange", true, 1, 0},
                      SideCase{"EnemyMap/Road_", nullptr, "Creep_blue", false, 0, 1}),
    [](const ::testing::TestParamInfo<SideCase>& i) {
        return std::string(i.param.creep).substr(6) + (i.param.flying ? "_flying" : "");
    });

// S ends on a plain marker and goes on to A or B by its level; each next path ends at its own base.
TEST_F(RouteTest, AtABranchTheCreepContinuesOnTheChosenPath) {
    struct Case {
        int level;
        int chosen; // index in S's next paths
    };
    for (Case k : {Case{1, 1}, Case{2, 0}, Case{3, 1}}) {
        SCOPED_TRACE(k.level);
        ClearStatics();
        const std::string tag = std::to_string(k.level);
        engine::GameObject* fork = Marker("fork" + tag, Vec3{4, 0, 0});
        Path* a = MakePath("A" + tag, {fork, Marker("a" + tag, Vec3{4, 0, 4})});
        Path* b = MakePath("B" + tag, {fork, Marker("b" + tag, Vec3{8, 0, 0})});
        Path* s = MakePath("S" + tag, {Marker("s" + tag, Vec3{0, 0, 0}), fork}, {a, b}, k.level);
        Path::Init(1);
        Path* chosen = k.chosen == 0 ? a : b;
        Path* other = k.chosen == 0 ? b : a;

        UnitCreep* c = Spawn(s, "Creep_orange");
        std::vector<Vec3> reached = {c->GetPos()};
        bool onChosen = false, onOther = false;
        WalkToEnd(c, [&] {
            reached.push_back(c->GetLastTargetPos());
            onChosen = onChosen || !chosen->GetCreepOnPath().empty();
            onOther = onOther || !other->GetCreepOnPath().empty();
        });
        ASSERT_TRUE(c->arrived);
        EXPECT_EQ(Squeezed(reached), PointsOf({s, chosen}));
        EXPECT_TRUE(onChosen);
        EXPECT_FALSE(onOther);
        EXPECT_TRUE(c->prevPathList.size() == 1 && c->prevPathList[0] == WaveHooks::RouteOf(s));
    }
    EXPECT_EQ(playerLost, 3);
}

TEST_F(RouteTest, TowerOnTheSectionReroutesTheCreepCrossingIt) {
    LoadTwoMaps();
    Path* road = PathAt("PlayerMap/Road");
    auto* field = world().FindPath("PlayerMap/Field")->GetComponent<ZORV::BuildPlatform>();
    const int node = Id(field, 3, 1);
    const Vec3 cell = field->GetNode(node)->pos;
    ASSERT_TRUE(WaveHooks::RouteOf(road)->IsPlatformSection(1));
    ASSERT_FALSE(WaveHooks::RouteOf(road)->IsPlatformSection(0));

    UnitCreep* c = Spawn(road, "Creep_orange");
    // Into the field's straight route, past its first cell.
    for (int i = 0; i < 2000 && !(c->wpIdx == 1 && c->subWpIdx >= 1); ++i) {
        eng.Frame(0.02);
    }
    ASSERT_EQ(c->wpIdx, 1);
    const std::vector<Vec3> before = c->subPath;
    bool through = false;
    for (Vec3 p : before) {
        through = through || Same(p, cell);
    }
    ASSERT_TRUE(through) << "the straight route crosses the cell the tower takes";

    ASSERT_TRUE(PlaceTower(field, node));
    float nearest = 1e9f;
    WalkToEnd(c, [&] { nearest = std::min(nearest, engine::Distance(c->GetPos(), cell)); });
    ASSERT_TRUE(c->arrived);
    EXPECT_GT(nearest, 0.5f) << "walked around the tower, not through it";
    EXPECT_EQ(playerLost, 1);
}

TEST_F(RouteTest, CreepOnAPathThatGoesAwayStandsStill) {
    LoadTwoMaps();
    Path* road = PathAt("PlayerMap/Road");
    UnitCreep* c = Spawn(road, "Creep_orange");
    for (int i = 0; i < 10; ++i) {
        eng.Frame(0.02);
    }
    world().Destroy(&road->gameObject());
    // The step of the frame in which the path goes away may still be taken; after it the creep stays.
    eng.Frame(0.02);
    EXPECT_EQ(c->path, nullptr);
    const Vec3 at = c->GetPos();
    for (int i = 0; i < 400; ++i) {
        eng.Frame(0.02);
    }
    EXPECT_EQ(c->path, nullptr);
    EXPECT_TRUE(Same(c->GetPos(), at));
    EXPECT_FALSE(c->arrived);
    EXPECT_EQ(playerLost, 0);
}

// A pooled creep comes back with fresh handles; the path must see its new life, not the old one.
TEST_F(RouteTest, PooledCreepWalksAgainAfterArriving) {
    LoadTwoMaps();
    Path* road = PathAt("PlayerMap/Road");
    ZORV::ObjectPoolManager::New(tmpl, 1);
    UnitCreep* first = Spawn(road, "Creep_orange");
    WalkToEnd(first);
    ASSERT_TRUE(first->arrived);
    for (int i = 0; i < 100; ++i) {
        eng.Frame(0.02); // back into the pool after the arrival animation
    }
    UnitCreep* again = Spawn(road, "Creep_orange");
    ASSERT_EQ(&again->gameObject(), &first->gameObject()) << "the pool handed out the same object";
    ASSERT_EQ(road->GetCreepOnPath().size(), 1u);
    EXPECT_EQ(road->GetCreepOnPath()[0]->GetWPIdx(), 0);
    WalkToEnd(again);
    EXPECT_TRUE(again->arrived);
    EXPECT_EQ(playerLost, 2);
}
