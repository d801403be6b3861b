// The label over a dragged card's tower: it first shows at a spot where the tower cannot go, then keeps
// showing, with the valid text over valid spots, until the refresh after the drag's end hides it.
#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "ui/ui_control.h"

namespace panel_test {
namespace {

struct DragLabelTest : PanelTest {
    ZORV::UIDnDStatusOverlay* overlay = nullptr;
    engine::Text* label = nullptr;

    void Scene() {
        Level(1000);
        Selection();
        engine::GameObject* o = Node("DnDStatus", canvas);
        o->SetActive(false);
        label = Label("Text", o, 18);
        overlay = o->AddComponent<ZORV::UIDnDStatusOverlay>();
        o->SetActive(true);
        Settle();
    }
    void Drag(Vec3 world) {
        Pointer(Screen(world));
        Wait(0.04);
    }
    void Drop() {
        Button(true);
        eng.Frame(0.02);
        Button(false);
        eng.Frame(0.02);
    }
    bool Shown() const { return label->gameObject().activeInHierarchy(); }
    Vec3 Centre() const { return Cell(platform, 2, 2); }
    Vec3 Edge() const { return Cell(platform, 0, 2); } // no full ring of cells: nothing may go there
};

TEST_F(DragLabelTest, DragThatNeverPassesAnInvalidSpotShowsNoLabel) {
    Scene();
    ASSERT_TRUE(TowerManager::CreateDragNDropTower(protos[0]));
    Drag(Centre());
    Wait(0.2);
    Drag(Cell(platform, 1, 2));
    EXPECT_TRUE(TowerManager::DnDHasValidPos());
    EXPECT_FALSE(Shown());
    Drop();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
}

TEST_F(DragLabelTest, InvalidThenValidKeepsTheValidTextUntilTheDrop) {
    Scene();
    ASSERT_TRUE(TowerManager::CreateDragNDropTower(protos[0]));
    Wait(0.2);
    Drag(Edge());
    ASSERT_FALSE(TowerManager::DnDHasValidPos());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(label->text, overlay->invalid_str);
    EXPECT_NE(overlay->invalid_str.find("UNABLE TO BUILD HERE"), std::string::npos) << "the message's text";
    // Over the tower's screen point, 90 units higher.
    const Vec3 s = cam->WorldToScreenPoint(TowerManager::GetDragNDropTower()->GetPos());
    const engine::Vec2 at = label->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(at.x, s.x, 0.5f);
    EXPECT_NEAR(at.y, s.y + 90, 0.5f);

    Drag(Centre());
    ASSERT_TRUE(TowerManager::DnDHasValidPos());
    EXPECT_TRUE(Shown()) << "stays once shown";
    EXPECT_EQ(label->text, overlay->valid_str);
    Drop();
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    // The drop's refresh comes while there is no dragged tower any more: that ends the label.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(label->text, "");

    // The next drag starts hidden again.
    ASSERT_TRUE(TowerManager::CreateDragNDropTower(protos[0]));
    Wait(0.2);
    Drag(Cell(platform, 2, 3));
    ASSERT_TRUE(TowerManager::DnDHasValidPos());
    EXPECT_FALSE(Shown());
}

TEST_F(DragLabelTest, RefusedDropHidesTheLabel) {
    Scene();
    ASSERT_TRUE(TowerManager::CreateDragNDropTower(protos[0]));
    Wait(0.2);
    Drag(Edge());
    ASSERT_TRUE(Shown());
    Drop();
    EXPECT_TRUE(TowerManager::GetActiveTowerList().empty());
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Messages(text_localization::invalid_pb), 1);
}

TEST_F(DragLabelTest, RefreshWithoutADraggedTowerHidesAndDoesNotMove) {
    Scene();
    ZORV::UIDnDStatusOverlay::forced_update();
    EXPECT_FALSE(Shown());
    label->text = "stale";
    ZORV::UIDnDStatusOverlay::forced_update();
    EXPECT_EQ(label->text, "");
    EXPECT_FALSE(Shown());
}

TEST_F(DragLabelTest, PointAndBuildSceneLeavesTheOverlayInert) {
    Make<ZORV::UIControl>("UIControl", [](ZORV::UIControl& c) {
        c.buildMode = int(ZORV::UIControl::_BuildMode::PointNBuild);
    });
    Scene();
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    ASSERT_TRUE(TowerManager::CreateDragNDropTower(protos[0]));
    Wait(0.2);
    Drag(Edge());
    ASSERT_FALSE(TowerManager::DnDHasValidPos());
    ZORV::UIDnDStatusOverlay::forced_update();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(label->text, "");
}

} // namespace
} // namespace panel_test
