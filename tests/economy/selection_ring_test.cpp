// Selection: the one selected unit with its range ring, the node marker, and the ring's geometry.
#include <cmath>

#include "placement_fixture.h"

namespace placement_test {
namespace {

using ZORV::RangeIndicator;
using ZORV::SelectControl;

// Shared scene for the selection tests. Each test calls Scene first, since ring and marker stay
// null until then, builds towers with Placed, drives SelectControl, and reads the result back from
// the ring object, its line renderer and the node marker.
struct SelectionTest : PlacementTest {
    RangeIndicator* ring = nullptr;
    engine::GameObject* marker = nullptr;

    // Catalogue order matters: Placed and the case tables pick a prototype by its position in this
    // list, counted from 0, so the Gun Tower with ID 1 is protos[0]. Its last value, 3, is the
    // attack range the ring tests expect.
    void Scene() {
        Manager({100, 0});
        Catalogue({{"Gun Tower", 1, _TowerType::Turret, 10, 0, false, 3},
                   {"Support Tower", 2, _TowerType::Support},
                   {"Flame Tower", 3, _TowerType::AOE},
                   {"Mine", 4, _TowerType::Mine},
                   {"Factory", 5, _TowerType::Resource},
                   {"Wall", 6, _TowerType::Block}});
        platform = Platform("Platform", Vec3{}, 5, 5);
        Make<TowerManager>("TowerManager", [](TowerManager& m) { m.gridSize = 0.5f; });
        TowerManager::Init();
        ring = Ring();
        marker = eng.world().CreateObject("NodeMarker");
        engine::GameObject* o = eng.world().CreateObject("SelectControl");
        // The object stays inactive while the component is added, so nIndicator is already set
        // when SelectControl first becomes active.
        o->SetActive(false);
        o->AddComponent<SelectControl>()->nIndicator = marker->ref();
        o->SetActive(true);
        Settle();
    }
    // The build result is not checked here, so callers must name a free cell; a refused build
    // would show up only through the returned pointer.
    UnitTower* Placed(size_t proto, int col, int row) {
        return TowerManager::BuildTower(protos[proto], platform, Id(platform, col, row), false).tower;
    }
    bool RingShown() const { return ring->gameObject().activeSelf(); }
    const std::vector<Vec3>& Points() const { return ring->line->positions; }
};

TEST_F(SelectionTest, RingShowsForAttackingTowersOnly) {
    Scene();
    struct Case {
        const char* name;
        size_t proto;
        bool ring;
    };
    const Case cases[] = {{"turret", 0, true}, {"support", 1, true},  {"aoe", 2, true},
                          {"mine", 3, false},  {"factory", 4, false}, {"block", 5, false}};
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first means that a ring seen below comes from this selection and not from the
        // case before.
        SelectControl::ClearUnit();
        // Six towers stand side by side, so each needs its own cell: rows 0 to 5 give columns 1,
        // 2, 3, 1, 2, 3 on grid rows 1, 1, 1, 2, 2, 2.
        UnitTower* t = Placed(c.proto, 1 + row % 3, 1 + row / 3);
        ++row;
        SelectControl::SelectUnit(t);
        EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
        EXPECT_EQ(RingShown(), c.ring);
    }
    SelectControl::ClearUnit();
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(RingShown());
}

TEST_F(SelectionTest, SelectingNothingIsRefusedAndKeepsTheSelection) {
    Scene();
    UnitTower* t = Placed(0, 2, 2);
    SelectControl::SelectUnit(t);
    SelectControl::SelectUnit(nullptr);
    EXPECT_EQ(warnings.Count("ERROR _SelectUnit = null"), 1);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), t);
    EXPECT_TRUE(RingShown());
}

TEST_F(SelectionTest, RingBandEndsOnTheAttackRangeAndArcsFollowTheFiringArc) {
    Scene();
    struct Case {
        const char* name;
        float fov, dir, yaw;
        int segments;
        float startAngle;
        bool closed; // a full circle closes on itself; an arc has both end points
    };
    // An arc starts half its width before its direction: 30 - 90 / 2 = -15, and with the tower
    // turned by 90, 90 + 0 - 45 = 45. A quarter of the circle's 50 segments is 12.5, and 13 are
    // expected.
    const Case cases[] = {
        {"full circle", 360, 0, 0, 50, 0, true},
        {"90 degree arc", 90, 30, 0, 13, -15, false},
        {"arc of a turned tower", 90, 0, 90, 13, 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitTower* t = Placed(0, 2, 2);
        // Arc and rotation must be set before selecting, because the ring of a placed tower is
        // drawn at selection and does not follow later changes.
        t->targetingFov = c.fov;
        t->targetingDir = c.dir;
        t->transform().SetRotation(engine::Quat::Euler(0, c.yaw, 0));
        SelectControl::SelectUnit(t);
        EXPECT_FLOAT_EQ(ring->radius, 3);
        EXPECT_EQ(ring->segments, c.segments);
        // A closed ring of 50 segments needs 50 points, since the line's loop draws the last
        // piece. An open arc of 13 segments needs 14.
        const size_t points = size_t(c.segments) + (c.closed ? 0 : 1);
        ASSERT_EQ(Points().size(), points);
        EXPECT_EQ(ring->line->loop, c.closed);
        const float w = ring->line->startWidth;
        EXPECT_FLOAT_EQ(w, 3 * RangeIndicator::kWidthOfRange);
        EXPECT_EQ(ring->line->endWidth, w) << "one even band all round";
        const Vec3 centre = t->GetPos();
        for (const Vec3& p : Points()) {
            // The points run along the middle of the band, so half the width is added: at range 3
            // the width is 0.12, the points lie at 2.94 and the outer edge at 3.
            EXPECT_NEAR(engine::Distance(p, centre) + w / 2, 3, 1e-4f) << "outer edge on the range";
        }
        // Evenly spaced: every piece of the band (the closing one too) is as long as the first.
        const float piece = engine::Distance(Points()[0], Points()[1]);
        // For the circle i runs to 49 and the modulo pairs that point with point 0. For the arc i
        // stops at 12, paired with 13, so nothing wraps across the opening.
        for (size_t i = 1; i + (c.closed ? 0 : 1) < points; ++i) {
            EXPECT_NEAR(engine::Distance(Points()[i], Points()[(i + 1) % points]), piece, 1e-4f) << i;
        }
        const float a0 = c.startAngle * 3.14159265f / 180.f;
        // Angles count from +z towards +x, hence sine for x and cosine for z.
        EXPECT_NEAR(Points()[0].x - centre.x, std::sin(a0) * (3 - w / 2), 1e-4f);
        EXPECT_NEAR(Points()[0].z - centre.z, std::cos(a0) * (3 - w / 2), 1e-4f);
        // The angle ends one step beyond the last point: 0 + 50 * 360 / 50 = 360 for the circle,
        // and -15 + 14 * 90 / 13, about 81.9, for the first arc, whose last point is at 75.
        EXPECT_NEAR(ring->angle, c.startAngle + float(points) * c.fov / float(c.segments), 1e-3f)
            << "the angle keeps its value after the last point";
        // The next case builds on the same cell (2, 2), so this tower has to go first.
        t->Destroyed(false);
    }
}

TEST_F(SelectionTest, RingWidthStaysWithinItsBoundsForSmallAndLargeRanges) {
    Scene();
    struct Case {
        float range, width;
    };
    // Range 3 gives 0.12, which is 0.04 of the range. Unbounded, 0.5 would give 0.02 and 20 would
    // give 0.8, so the outer cases land on the two limits.
    const Case cases[] = {{0.5f, RangeIndicator::kMinWidth}, {3, 0.12f}, {20, RangeIndicator::kMaxWidth}};
    UnitTower* t = Placed(0, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        t->statsList[0].attackRange = c.range;
        // The same tower is selected again each time, so selecting the current unit must still
        // redraw the ring with the new range.
        SelectControl::SelectUnit(t);
        EXPECT_FLOAT_EQ(ring->line->startWidth, c.width);
        EXPECT_FLOAT_EQ(ring->line->endWidth, c.width);
    }
}

// Selecting a building without a ring right after a turret must not leave the turret's ring up, nor let
// the drag's show bring it back.
TEST_F(SelectionTest, RingFollowsTheNewSelectionToAUnitWithoutOne) {
    Scene();
    struct Case {
        const char* name;
        size_t proto;
    };
    const Case cases[] = {{"mine", 3}, {"factory", 4}, {"block", 5}};
    UnitTower* turret = Placed(0, 1, 1);
    int col = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnitTower* other = Placed(c.proto, ++col, 3);
        // Every round goes back to the turret, so the ring is up just before the ringless unit is
        // selected.
        SelectControl::SelectUnit(turret);
        ASSERT_TRUE(RingShown());
        SelectControl::SelectUnit(other);
        EXPECT_EQ(SelectControl::GetSelectedUnit(), other);
        EXPECT_FALSE(RingShown());
        SelectControl::show_indicator();
        Frames(1);
        EXPECT_FALSE(RingShown()) << "no ring of the earlier turret";
    }
}

TEST_F(SelectionTest, DraggedTowersRingFollowsItButAPlacedTowersIsDrawnOnce) {
    Scene();
    UnitTower* placed = Placed(0, 1, 1);
    SelectControl::SelectUnit(placed);
    const Vec3 drawnAt = ring->transform().position();
    // The tower moves without being selected again; the ring must stay where it was drawn.
    placed->transform().SetPosition(Vec3{5, 0, 5});
    Frames(2);
    EXPECT_EQ(ring->transform().position(), drawnAt);
    EXPECT_FALSE(ring->refreshEveryFrame);

    UnitTower* dragged = TowerManager::CreateDragNDropTower(protos[0]);
    // No SelectUnit call comes before this: creating the dragged tower is enough to hand it the
    // ring and turn the refresh on.
    EXPECT_TRUE(ring->refreshEveryFrame);
    dragged->transform().SetPosition(Vec3{1, 0, -1});
    Frames(1);
    EXPECT_EQ(ring->transform().position(), (Vec3{1, 0, -1}));
    // The line's points are world positions, so they must be recomputed as well; moving only the
    // ring's transform would fail here.
    EXPECT_NEAR(engine::Distance(Points()[0], Vec3{1, 0, -1}) + ring->line->startWidth / 2, 3, 1e-4f);
}

TEST_F(SelectionTest, SellingTheSelectedTowerClearsTheSelectionAndTheRing) {
    Scene();
    UnitTower* t = Placed(0, 2, 2);
    Frames(2);
    t->constructRemained = -1; // built
    SelectControl::SelectUnit(t);
    ASSERT_TRUE(RingShown());
    // The handle turns null once the tower is destroyed, whereas the raw pointer t must not be
    // used after that.
    const engine::Ref<UnitTower> ref = UnitTower::RefOf(t);
    t->Sell();
    // Selling takes some frames; the limit of 200 turns a sale that never finishes into a failure
    // instead of an endless loop.
    for (int i = 0; i < 200 && ref; ++i) {
        Frames(1);
    }
    ASSERT_TRUE(ref == nullptr) << "sold";
    Frames(1);
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(RingShown());
}

TEST_F(SelectionTest, NodeMarkerSitsOnTheSelectedNodeAtGridScale) {
    Scene();
    EXPECT_FALSE(marker->activeSelf()) << "cleared when the scene starts";
    // The scale equals the gridSize of 0.5 that Scene gives the tower manager.
    EXPECT_EQ(marker->transform().localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    SelectControl::SelectNode(platform, Id(platform, 3, 1));
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(marker->transform().position(), Cell(platform, 3, 1));
    SelectControl::ClearAll();
    EXPECT_FALSE(marker->activeSelf());
}

} // namespace
} // namespace placement_test
