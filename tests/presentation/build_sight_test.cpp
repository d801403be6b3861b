// The drag sight: while a tower is dragged the map's cells show free or taken and a tinted ghost follows
// the tower in the colour of the answer under it; with no drag nothing shows, and none of it is state.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"
#include "presentation/build_sight.h"

using namespace engine;
using ZORV::BuildCell;
using ZORV::BuildSight;
using ZORV::DragSight;

namespace {

struct SightTest : ::testing::Test {
    SightTest() {
        BuildSight::instance = {};
        eng.registry().Register<BuildSight>();
        // A tower of two solids: a body and a barrel on a child.
        tower = eng.world().CreateObject("Tower");
        auto* body = tower->AddComponent<MeshRenderer>();
        body->mesh = "cylinder";
        body->color = Color{0.2f, 0.4f, 0.9f, 1};
        GameObject* barrel = eng.world().CreateObject("Barrel", tower);
        barrel->transform().SetLocalPosition(Vec3{0, 0.8f, 0.3f});
        barrel->AddComponent<MeshRenderer>()->mesh = "box";
        BuildSight::query = [this](DragSight& out, bool withCells) {
            ++queries;
            if (!dragging) {
                return;
            }
            out.tower = tower;
            out.dragId = dragId;
            out.valid = valid;
            if (withCells) {
                ++cellScans;
                out.cells = cells;
            }
        };
        BuildSight::Create();
        sight = BuildSight::instance.get();
    }
    ~SightTest() override {
        BuildSight::query = nullptr;
        BuildSight::instance = {};
    }
    static std::vector<GameObject*> Active(const GameObject* holder) {
        std::vector<GameObject*> out;
        for (GameObject* c : holder->children()) {
            if (c->activeSelf()) {
                out.push_back(c);
            }
        }
        return out;
    }
    static Color ColorOf(const GameObject* o) { return o->GetComponent<MeshRenderer>()->color; }

    Engine eng;
    GameObject* tower = nullptr;
    BuildSight* sight = nullptr;
    bool dragging = false, valid = false;
    int dragId = 1, queries = 0, cellScans = 0;
    std::vector<BuildCell> cells{{Vec3{0, 0, 0}, 1, true}, {Vec3{1, 0, 0}, 1, false}, {Vec3{2, 0, 0}, 1, true}};
};

} // namespace

TEST_F(SightTest, ShowsNothingWithoutADrag) {
    ASSERT_NE(sight, nullptr);
    eng.Frame(0.02);
    EXPECT_GT(queries, 0);
    EXPECT_FALSE(sight->cells()->activeSelf());
    EXPECT_FALSE(sight->ghost()->activeSelf());
}

TEST_F(SightTest, MarksFreeAndTakenCellsInTheirColours) {
    dragging = true;
    eng.Frame(0.02);
    ASSERT_TRUE(sight->cells()->activeInHierarchy());
    std::vector<GameObject*> shown = Active(sight->cells());
    ASSERT_EQ(shown.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(shown[i]->transform().position().x, cells[i].pos.x, 1e-5f);
        EXPECT_EQ(ColorOf(shown[i]), cells[i].free ? BuildSight::kFree : BuildSight::kTaken);
    }
    // A build elsewhere: a shorter list is picked up on the next scan and the spare mark goes.
    cells.pop_back();
    cells[0].free = false;
    for (int i = 0; i < BuildSight::kCellRefreshFrames; ++i) {
        eng.Frame(0.02);
    }
    shown = Active(sight->cells());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(ColorOf(shown[0]), BuildSight::kTaken);
    // The cells are scanned once per refresh, not every frame.
    EXPECT_LE(cellScans, 2);
}

TEST_F(SightTest, GhostFollowsTheTowerInTheAnswersColour) {
    dragging = true;
    tower->transform().SetPosition(Vec3{3, 0, -2});
    eng.Frame(0.02);
    ASSERT_TRUE(sight->ghost()->activeInHierarchy());
    std::vector<GameObject*> parts = Active(sight->ghost());
    ASSERT_EQ(parts.size(), 2u); // one per solid of the tower
    EXPECT_EQ(parts[0]->GetComponent<MeshRenderer>()->mesh, "cylinder");
    EXPECT_EQ(parts[1]->GetComponent<MeshRenderer>()->mesh, "box");
    EXPECT_NEAR(parts[0]->transform().position().x, 3, 1e-5f);
    // The barrel keeps its place on the tower (a shade further out, as the shell is a shade larger).
    EXPECT_GT(parts[1]->transform().position().y, 0.8f);
    EXPECT_LT(parts[1]->transform().position().y, 0.9f);
    for (GameObject* p : parts) {
        EXPECT_EQ(ColorOf(p), BuildSight::kGhostInvalid);
    }
    valid = true;
    tower->transform().SetPosition(Vec3{5, 0, 1});
    eng.Frame(0.02);
    EXPECT_NEAR(sight->ghost()->transform().position().x, 5, 1e-5f);
    for (GameObject* p : Active(sight->ghost())) {
        EXPECT_EQ(ColorOf(p), BuildSight::kGhostValid);
    }
    // The drag ends: everything goes.
    dragging = false;
    eng.Frame(0.02);
    EXPECT_FALSE(sight->cells()->activeSelf());
    EXPECT_FALSE(sight->ghost()->activeSelf());
}

TEST_F(SightTest, StaysOutOfTheStateHash) {
    const uint64_t before = eng.StateHash();
    dragging = true;
    eng.Frame(0.02);
    ASSERT_FALSE(Active(sight->cells()).empty());
    // The tower is the scene's; only the sight's own objects were added and changed.
    EXPECT_EQ(eng.StateHash(), before);
}
