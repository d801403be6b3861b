// The camera set-up of the level scene: on every screen shape the player's and the enemy's base and the
// ends of every path stay on screen and clear of the picture-in-picture views, and a map switch is the
// command that decides which map the game thinks is on view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "economy/tower_manager.h"
#include "map/path.h"
#include "platform/engine/engine.h"
#include "presentation/camera_control.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "ui/apply_command.h"
#include "waves/wave_hooks.h"

namespace {

using engine::Vec3;
using ZORV::CameraControl;

// Loads the level scene in a headed engine and measures what the camera set-up puts on screen. A
// test picks a level, loads it, then moves the view by a direct camera call or a SwitchMap command
// and runs frames until the flight has ended. Landmarks collects bases and route ends for one map,
// and the parameterised test projects them through the main camera and holds them against both
// small pictures. Game statics and the screen size outlive a single test, so the fixture resets
// them around each one.
struct LevelCamera : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};

    // The engine member is built before this body runs, so its registry is ready. The statics are
    // cleared first so that no state of an earlier test reaches the registration.
    LevelCamera() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
    }
    // Screen width and height are static and the shape tests change them; without this reset the
    // next test would load its level with the last shape used.
    ~LevelCamera() override {
        ZORV::ResetGameStatics();
        engine::Screen::width = 1366;
        engine::Screen::height = 768;
    }
    // The level override has to be set before the scene loads. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void Load(int level) {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(level);
        ASSERT_TRUE(eng.LoadScene("Level"));
        eng.Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame();
        }
    }
    float RigZ() const { return CameraControl::instance->transform().position().z; }
};

struct Landmark {
    std::string name;
    Vec3 pos;
};

// The bases and the first and last waypoint of every route, each with the map it lies on.
std::vector<Landmark> Landmarks(engine::World& w, bool ownMap) {
    std::vector<Landmark> out;
    auto add = [&](const std::string& name, Vec3 p) {
        // One comparison serves both maps: a point beyond the edge in z belongs to the player's
        // map, and a point exactly on the edge counts to the enemy's.
        if ((p.z > CameraControl::kTowersScreenEdge) == ownMap) {
            out.push_back({name, p});
        }
    };
    // A base that is absent is skipped without a failure here; the caller's minimum number of
    // landmarks catches a list that came out too short.
    for (const char* base : {"Tower_Block_base", "Enemy_Tower_Block_base"}) {
        if (engine::GameObject* o = w.FindObject(base)) {
            add(base, o->transform().position());
        }
    }
    for (ZORV::Path* p : w.FindAll<ZORV::Path>()) {
        // front() and back() below need at least one waypoint.
        if (p->waypointTList.empty()) {
            continue;
        }
        // Only a path with no predecessor begins a route, so the joints between linked paths are
        // not listed as starts.
        if (p->prevPath.empty()) {
            add(p->name() + " start", p->waypointTList.front().get()->transform().position());
        }
        if (p->IsEnd()) {
            add(p->name() + " end", p->waypointTList.back().get()->transform().position());
        }
    }
    return out;
}

struct ScreenCase {
    int width, height;
};

class PictureInPicture : public LevelCamera, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(PictureInPicture, NeverCoversABaseOrAPathEnd) {
    const ScreenCase s = GetParam();
    // The shape is set before the level loads, so the cameras are set up with it already in place.
    engine::Screen::width = s.width;
    engine::Screen::height = s.height;
    Load(2);
    engine::Camera* main = CameraControl::GetMainCam();
    engine::Camera* pips[] = {CameraControl::GetRenderCam(), CameraControl::GetRenderCam2()};
    ASSERT_TRUE(main && pips[0] && pips[1]);
    for (engine::Camera* p : pips) {
        const engine::Rect r = p->pixelRect();
        // Pictures of a useful size, on the screen.
        EXPECT_GE(r.height, 0.1f * float(s.height));
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, float(s.width));
        EXPECT_LE(r.y + r.height, float(s.height));
    }
    const float margin = 12; // pixels around a picture, and a base's or spawn's own size on screen
    // Checks the view as it stands now, so a flight must have ended before the call. An ASSERT
    // inside leaves the lambda only, and the later views are still checked.
    auto check = [&](const char* view, bool ownMap) {
        const std::vector<Landmark> marks = Landmarks(eng.world(), ownMap);
        // Keeps the loop from passing on an empty or nearly empty list.
        ASSERT_GE(marks.size(), 4u) << view;
        for (const Landmark& m : marks) {
            const Vec3 sp = main->WorldToScreenPoint(m.pos);
            SCOPED_TRACE(std::string(view) + ": " + m.name + " at " + std::to_string(sp.x) + ", " +
                         std::to_string(sp.y));
            EXPECT_GT(sp.z, 0);
            // A border of 2% is kept free on each side: at 800x600, x must lie between 16 and 784
            // and y between 12 and 588.
            EXPECT_GT(sp.x, 0.02f * float(s.width));
            EXPECT_LT(sp.x, 0.98f * float(s.width));
            EXPECT_GT(sp.y, 0.02f * float(s.height));
            EXPECT_LT(sp.y, 0.98f * float(s.height));
            for (engine::Camera* p : pips) {
                engine::Rect r = p->pixelRect();
                // Grows the picture by the margin on all sides: the corner moves back by 12 and
                // each size gains 24, so 200x100 at (50, 50) becomes 224x124 at (38, 38).
                r = {r.x - margin, r.y - margin, r.width + 2 * margin, r.height + 2 * margin};
                EXPECT_FALSE(r.Contains({sp.x, sp.y})) << p->gameObject().name();
            }
        }
    };
    check("own map at start", true);
    ASSERT_TRUE(CameraControl::move_to_attack_screen(false, {}));
    Frames(40);
    check("enemy map", false);
    ASSERT_TRUE(CameraControl::move_to_towers_screen(false, {}));
    Frames(40);
    check("own map after a flight", true);
    ASSERT_TRUE(CameraControl::move_to_attack_screen(true, {}));
    Frames(40);
    check("enemy map, far", false);
}

// The shapes run from 4:3 through 16:9 to 19.5:9, the last two in two resolutions each.
INSTANTIATE_TEST_SUITE_P(Shapes, PictureInPicture,
                         ::testing::Values(ScreenCase{800, 600}, ScreenCase{1366, 768},
                                           ScreenCase{2560, 1440}, ScreenCase{2340, 1080},
                                           ScreenCase{1560, 720}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence a
                             // plain "800x600".
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST_F(LevelCamera, SwitchMapCommandDecidesTheMapOnViewForTheGame) {
    Load(2);
    ZORV::PlayerCommand c;
    c.action = ZORV::CommandAction::SwitchMap;
    ASSERT_TRUE(ZORV::TowerManagerHooks::is_in_towers_mode);
    EXPECT_TRUE(ZORV::TowerManagerHooks::is_in_towers_mode());
    // The command names no target map: the same one sent twice goes to the enemy's map and back.
    EXPECT_TRUE(ZORV::ApplyCommand(c));
    // At once, not when the flight gets there.
    EXPECT_FALSE(ZORV::TowerManagerHooks::is_in_towers_mode());
    EXPECT_FALSE(ZORV::WaveHooks::IsInTowersMode());
    Frames(40);
    EXPECT_LT(RigZ(), -17);
    EXPECT_TRUE(ZORV::ApplyCommand(c));
    EXPECT_TRUE(ZORV::WaveHooks::IsInTowersMode());
    Frames(40);
    EXPECT_NEAR(RigZ(), -1.5f, 0.05f);
}

TEST_F(LevelCamera, WithoutAnEnemySideThereIsNoOtherMapToSwitchTo) {
    Load(1);
    ZORV::PlayerCommand c;
    c.action = ZORV::CommandAction::SwitchMap;
    EXPECT_FALSE(ZORV::ApplyCommand(c));
    EXPECT_TRUE(ZORV::WaveHooks::IsInTowersMode());
    // The limit stays at -4, whereas the switch in level 2 takes the rig below -17.
    EXPECT_FLOAT_EQ(CameraControl::instance->minPosZ, -4);
}

} // namespace
