// Battle marks: frost under slowed creeps, stars circling stunned ones, scaffolding round towers at work,
// all following what the units report each frame and none of it part of the state.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"
#include "presentation/battle_marks.h"

using namespace engine;
using ZORV::BattleMarks;
using ZORV::BattleSight;
using ZORV::CreepMark;
using ZORV::ScaffoldKind;
using ZORV::ScaffoldMark;

namespace {

// Feeds made-up creeps and scaffolds to the battle marks and checks the objects they show. A test
// fills `sight` and runs a frame; the marks fetch it through the static `query`, so a change shows
// no sooner than the next frame. Marks are then read as the active children of the frost, stars
// and scaffold holders. The static instance and query outlive an engine, so the fixture resets
// them on both sides of a test.
struct MarksTest : ::testing::Test {
    MarksTest() {
        BattleMarks::instance = {};
        eng.registry().Register<BattleMarks>();
        BattleMarks::query = [this](BattleSight& out) { out = sight; };
        BattleMarks::Create();
        marks = BattleMarks::instance.get();
    }
    ~MarksTest() override {
        // The query captures this fixture, so it must not stay behind once the fixture is gone.
        BattleMarks::query = nullptr;
        BattleMarks::instance = {};
    }
    // Keeps the order of the children, which the tests lean on when they take the first star or
    // the last bar.
    static std::vector<GameObject*> Active(const GameObject* holder) {
        std::vector<GameObject*> out;
        for (GameObject* c : holder->children()) {
            if (c->activeSelf()) {
                out.push_back(c);
            }
        }
        return out;
    }
    Engine eng;
    BattleMarks* marks = nullptr;
    BattleSight sight;
};

} // namespace

TEST_F(MarksTest, FrostLiesUnderSlowedCreepsAndGoesWhenTheSlowEnds) {
    ASSERT_NE(marks, nullptr);
    // One creep is slowed and the other stunned, so a single patch of frost shows that a stun
    // alone brings none.
    sight.creeps = {{Vec3{1, 0, 2}, 0.25f, true, false}, {Vec3{4, 0, 0}, 0.3f, false, true}};
    eng.Frame(0.02);
    std::vector<GameObject*> frost = Active(marks->frost());
    ASSERT_EQ(frost.size(), 1u);
    EXPECT_NEAR(frost[0]->transform().position().x, 1, 1e-5f);
    EXPECT_NEAR(frost[0]->transform().position().z, 2, 1e-5f);
    EXPECT_GT(frost[0]->GetComponent<MeshRenderer>()->size.x, 2 * 0.25f); // wider than the creep
    EXPECT_EQ(frost[0]->GetComponent<MeshRenderer>()->color, BattleMarks::kFrost);
    sight.creeps.clear();
    eng.Frame(0.02);
    EXPECT_TRUE(Active(marks->frost()).empty());
    EXPECT_TRUE(Active(marks->stars()).empty());
}

TEST_F(MarksTest, StarsCircleAboveAStunnedCreep) {
    const Vec3 at{4, 0, 0};
    sight.creeps = {{at, 0.3f, false, true}};
    eng.Frame(0.02);
    std::vector<GameObject*> stars = Active(marks->stars());
    ASSERT_EQ(stars.size(), size_t(BattleMarks::kStarsPerCreep));
    const Vec3 first = stars[0]->transform().position();
    for (GameObject* s : stars) {
        const Vec3 p = s->transform().position();
        EXPECT_GT(p.y, at.y + 0.3f); // above the head
        // The ring is measured flat, in x and z: a radius of 0.3 times 1.6 puts the stars 0.48
        // from the creep's centre.
        EXPECT_NEAR(std::hypot(p.x - at.x, p.z - at.z), 0.3f * 1.6f, 1e-4f);
    }
    eng.Frame(0.1);
    const Vec3 later = Active(marks->stars())[0]->transform().position();
    // At the same height, moving 0.05 along the 0.48 ring is a turn of about 6 degrees.
    EXPECT_GT((later - first).Length(), 0.05f); // they turn
    EXPECT_NEAR(std::hypot(later.x - at.x, later.z - at.z), 0.3f * 1.6f, 1e-4f);
}

TEST_F(MarksTest, ScaffoldBeamRisesWithBuildingAndFallsWithASale) {
    struct Case {
        const char* name;
        ScaffoldKind kind;
        Color color;
        bool rises;
    };
    const Case cases[] = {
        {"build", ScaffoldKind::Build, BattleMarks::kScaffoldBuild, true},
        {"upgrade", ScaffoldKind::Upgrade, BattleMarks::kScaffoldUpgrade, true},
        {"sale", ScaffoldKind::Sell, BattleMarks::kScaffoldSell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto beam = [&](float progress) {
            sight.scaffolds = {ScaffoldMark{Vec3{2, 0, 3}, 0.5f, progress, c.kind}};
            eng.Frame(0.02);
            std::vector<GameObject*> bars = Active(marks->scaffolds());
            // This has to be an EXPECT, since a gtest ASSERT cannot return from a lambda that
            // yields a float. The test goes on after a failure, hence the check for an empty list
            // below.
            EXPECT_EQ(bars.size(), size_t(BattleMarks::kBarsPerScaffold));
            for (GameObject* b : bars) {
                EXPECT_EQ(b->GetComponent<MeshRenderer>()->color, c.color);
                // With the site at x = 2 and a size of 0.5, the bars' centres must lie between 1.5
                // and 2.5.
                EXPECT_LE(std::fabs(b->transform().position().x - 2), 0.5f);
            }
            // The last bar is the beam that moves with the progress.
            return bars.empty() ? 0.f : bars.back()->transform().position().y;
        };
        // The two calls run from left to right, so the frame at 0.1 comes before the one at 0.9.
        const float early = beam(0.1f), late = beam(0.9f);
        EXPECT_EQ(late > early, c.rises) << early << " " << late;
    }
    sight.scaffolds.clear();
    eng.Frame(0.02);
    EXPECT_TRUE(Active(marks->scaffolds()).empty());
}

TEST_F(MarksTest, StayOutOfTheStateHash) {
    const uint64_t before = eng.StateHash();
    sight.creeps = {{Vec3{1, 0, 2}, 0.25f, true, true}};
    sight.scaffolds = {ScaffoldMark{Vec3{0, 0, 0}, 0.5f, 0.5f, ScaffoldKind::Build}};
    eng.Frame(0.02);
    // Without marks on show, the equal hashes below would prove nothing.
    ASSERT_FALSE(Active(marks->scaffolds()).empty());
    EXPECT_EQ(eng.StateHash(), before);
}
