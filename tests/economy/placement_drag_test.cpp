// Drag-and-drop placement: the dragged tower follows the pointer to cells, and its release builds and pays
// or refuses with the right message; cancels, the drag delay and the drop's fresh answer.
#include "placement_fixture.h"

namespace placement_test {
namespace {

struct DragTest : PlacementTest {
    UnitTower* dragged = nullptr;
    engine::Ref<UnitTower> draggedRef; // reads null once the dragged tower is destroyed

    void Start(size_t proto, Vec3 world) {
        dragged = TowerManager::CreateDragNDropTower(protos[proto]);
        ASSERT_TRUE(dragged);
        draggedRef = UnitTower::RefOf(dragged);
        Pointer(Screen(world));
        Wait(0.2); // past the drag delay
    }
    void Release() {
        Button(true);
        eng.Frame(0.02);
        Button(false);
        eng.Frame(0.02);
    }
};

TEST_F(DragTest, DraggedTowerFollowsThePointerToCellsAndShowsItsRing) {
    Level();
    Selection();
    Start(0, Cell(platform, 1, 1) + Vec3{0.3f, 0, 0.2f});
    EXPECT_EQ(dragged->transform().position(), Cell(platform, 1, 1));
    EXPECT_TRUE(TowerManager::DnDHasValidPos());
    EXPECT_EQ(ZORV::SelectControl::GetSelectedUnit(), dragged);
    ZORV::RangeIndicator* ring = ZORV::RangeIndicator::instance.get();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->gameObject().activeSelf());

    Pointer(Screen(Cell(platform, 0, 2))); // an edge cell: shown there, but not valid
    eng.Frame(0.02);
    EXPECT_LT(engine::Distance(dragged->transform().position(), Cell(platform, 0, 2)), 0.05f)
        << "at the point hit, not snapped";
    EXPECT_FALSE(TowerManager::DnDHasValidPos());
    EXPECT_FALSE(ring->gameObject().activeSelf()) << "no ring over an invalid spot";

    Pointer(Screen(Vec3{40, 0, 0})); // nothing under the pointer: held 15 in front of the camera
    eng.Frame(0.02);
    EXPECT_NEAR(dragged->transform().position().y, 5, 1e-3f);
}

struct DropCase {
    const char* name;
    int money;
    int col, row;
    bool occupy;
    bool interactive;
    bool built;
    int invalidMsgs, poorMsgs;
};

struct DropTest : DragTest, ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, BuildsPaysAndStartsConstructionOrRefusesWithItsMessage) {
    const DropCase& c = GetParam();
    ZORV::EconomyHooks::is_interact_available = [&] { return c.interactive; };
    Level(c.money);
    Selection();
    UnitTower* other = nullptr;
    if (c.occupy) {
        other = TowerManager::BuildTower(protos[1], platform, Id(platform, c.col, c.row), false).tower;
    }
    Start(0, Cell(platform, c.col, c.row));
    Release();
    EXPECT_EQ(released, (std::vector<bool>{c.built}));
    EXPECT_EQ(Messages(text_localization::invalid_pb), c.invalidMsgs);
    EXPECT_EQ(Messages(text_localization::insuffiecent_res), c.poorMsgs);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_EQ(ZORV::SelectControl::GetSelectedUnit(), nullptr) << "the selection is cleared";
    if (c.built) {
        EXPECT_EQ(ZORV::RscManager::GetMoney(), c.money - 50);
        ASSERT_EQ(TowerManager::GetActiveTowerList(), (std::vector<UnitTower*>{dragged}));
        EXPECT_FALSE(dragged->isPreview);
        EXPECT_TRUE(dragged->InConstruction());
        EXPECT_EQ(dragged->instanceID, 0);
        EXPECT_EQ(platform->GetNode(Id(platform, c.col, c.row))->GetTower().get(), &dragged->gameObject());
    } else {
        EXPECT_EQ(ZORV::RscManager::GetMoney(), c.money) << "nothing paid";
        EXPECT_EQ(TowerManager::GetActiveTowerList().size(), other ? 1u : 0u);
        EXPECT_TRUE(draggedRef == nullptr) << "the dragged tower is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, DropTest,
                         ::testing::Values(DropCase{"ValidAndPaid", 100, 2, 2, false, true, true, 0, 0},
                                           DropCase{"EdgeCell", 100, 4, 2, false, true, false, 1, 0},
                                           DropCase{"CellWithATower", 100, 2, 2, true, true, false, 1, 0},
                                           DropCase{"TooLittleMoney", 40, 2, 2, false, true, false, 0, 1},
                                           DropCase{"TooLittleMoneyBeforeActionsOpen", 40, 2, 2, false, false,
                                                    false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, ReleaseWithinTheDragDelayIsNotNoticed) {
    Level();
    dragged = TowerManager::CreateDragNDropTower(protos[0]);
    Pointer(Screen(Cell(platform, 2, 2)));
    Release(); // 0.04 s after the start
    EXPECT_EQ(TowerManager::GetDragNDropTower(), dragged);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(dragged->transform().position(), (Vec3{0, 999, 0})) << "nothing moves before the delay";
    Wait(0.2);
    Release();
    EXPECT_EQ(released, (std::vector<bool>{true}));
}

TEST_F(DragTest, SecondaryButtonCancelsAsAFailedDropWithoutAMessage) {
    Level();
    Selection();
    Start(0, Cell(platform, 2, 2));
    Button(true, 1);
    eng.Frame(0.02);
    EXPECT_EQ(released, (std::vector<bool>{false})) << "the card hand hears the drag ended";
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_TRUE(draggedRef == nullptr);
    EXPECT_EQ(ZORV::RscManager::GetMoney(), 100);
}

// The answer is cached while the pointer rests on a node; the drop asks again, so a limit reached in the
// meantime (the enemy builds during the drag) refuses the drop.
TEST_F(DragTest, DropChecksTheNodeAfresh) {
    Manager({100, 0});
    Catalogue({{"Unique", 1, _TowerType::Turret, 10, 1}});
    platform = Platform("Platform", Vec3{}, 5, 5);
    Towers();
    Start(0, Cell(platform, 1, 1));
    ASSERT_TRUE(TowerManager::DnDHasValidPos());
    ASSERT_TRUE(TowerManager::BuildTower(protos[0], platform, Id(platform, 3, 3), false).ok);
    eng.Frame(0.02);
    EXPECT_TRUE(TowerManager::DnDHasValidPos()) << "still the cached answer";
    Release();
    EXPECT_EQ(released, (std::vector<bool>{false}));
    EXPECT_EQ(Messages(text_localization::invalid_pb), 1);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

// The drag phase lasts 0.15 s of real time after a build, whatever the game speed.
TEST_F(DragTest, DragPhaseAfterABuildEndsInRealTimeEvenWhilePaused) {
    Level();
    Start(0, Cell(platform, 2, 2));
    ZORV::GameControl::SetPauseSpeed();
    Release();
    ASSERT_EQ(released, (std::vector<bool>{true}));
    EXPECT_TRUE(TowerManager::InDragNDropPhase());
    Wait(0.2);
    EXPECT_FALSE(TowerManager::InDragNDropPhase());
}

} // namespace
} // namespace placement_test

namespace placement_test {
namespace {

void Touch(engine::Engine& eng, engine::InputEventType type, Vec3 at) {
    engine::InputEvent e;
    e.type = type;
    e.pos = engine::Vec2{at.x, at.y};
    eng.QueueInput(e);
}

// On a phone the finger covers the tower, so it is held above and to the side of the touch; a touch that
// jumps by more than about a third of the screen diagonal drops the tower where that frame put it.
TEST_F(DragTest, TouchJumpDropsTheTowerWhereItIs) {
    Manager({100, 0});
    Catalogue({{"Gun Tower", 1}});
    platform = Platform("Platform", Vec3{}, 9, 9);
    BuildPlatform* far = Platform("Far", Vec3{17, 0, 0}, 7, 7);
    Towers();
    const Vec3 at = Screen(Cell(platform, 4, 4));
    Start(0, Cell(platform, 4, 4));
    Touch(eng, engine::InputEventType::TouchDown, at);
    TowerManager::save_coord();
    eng.Frame(0.02);
    const int h14 = engine::Screen::height / 14;
    EXPECT_EQ(TowerManager::instance->dndOffset, (Vec3{float(-h14), float(h14), 0}))
        << "own map: up and left";
    eng.Frame(0.02);
    const Vec3 heldAt = dragged->transform().position();
    EXPECT_LT(heldAt.x, Cell(platform, 4, 4).x) << "the tower is held beside the finger";
    EXPECT_TRUE(released.empty());

    // The jump lands the held point on the far platform's middle cell.
    const Vec3 jump = Screen(Cell(far, 3, 3)) - TowerManager::instance->dndOffset;
    Pointer(jump);
    Touch(eng, engine::InputEventType::TouchMove, jump);
    eng.Frame(0.02);
    EXPECT_EQ(released, (std::vector<bool>{true}));
    ASSERT_EQ(TowerManager::GetActiveTowerList(), (std::vector<UnitTower*>{dragged}));
    EXPECT_EQ(dragged->transform().position(), Cell(far, 3, 3));
    EXPECT_EQ(far->GetNode(Id(far, 3, 3))->GetTower().get(), &dragged->gameObject());
    EXPECT_FALSE(TowerManager::instance->inited_delta);
    EXPECT_EQ(TowerManager::instance->dndOffset, Vec3{});
}

} // namespace
} // namespace placement_test
