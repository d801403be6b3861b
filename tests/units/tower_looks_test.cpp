// A tower's looks follow its upgrade level, on every mesh it carries.
#include <gtest/gtest.h>

#include "platform/render/render_components.h"
#include "unit_fixture.h"

using namespace unit_test;
using ZORV::_TowerType;
using ZORV::UnitTower;

// Upgrades a gun tower twice and reads the shown level on its own mesh and on a child's mesh. Both
// renderers are added after the tower woke, so a finished upgrade must reach the meshes present at
// that moment. Thirty steps of 0.02 s outlast the 0.1 s build even for a tower that counts only
// some of them.
TEST_F(UnitTest, AFinishedUpgradeShowsItsLevelOnEveryMesh) {
    auto* gun = Tower("Gun Tower", _TowerType::Turret, [](UnitTower& u) {
        u.statsList.resize(3);
        u.statsList[1].buildDuration = 0.1f;
        u.statsList[2].buildDuration = 0.1f;
    });
    auto* body = gun->gameObject().AddComponent<engine::MeshRenderer>();
    engine::GameObject* barrel = eng.world().CreateObject("Barrel", &gun->gameObject());
    auto* part = barrel->AddComponent<engine::MeshRenderer>();
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(gun->Upgrade(0, false));
        EXPECT_EQ(body->shownLevel, level - 1) << "an upgrade under way still shows the old level";
        Steps(30);
        ASSERT_EQ(gun->level, level);
        EXPECT_EQ(body->shownLevel, level);
        EXPECT_EQ(part->shownLevel, level);
    }
}
