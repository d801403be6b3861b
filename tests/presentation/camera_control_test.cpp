// The camera rig: flights and their arrival frame, the map switches, the zoom and its floors, the pan
// limits, and that none of it reaches the state hash.
#include <cmath>
#include <vector>

#include "camera_fixture.h"
#include "platform/ui/ui_widgets.h"
#include "support/warnings.h"

using engine::Vec3;
using ZORV::CameraControl;
using ZORV::CameraControlHooks;

namespace {

using CameraRig = zorv_test::CameraRigTest;

struct FlightCase {
    double timeScale;
};

class FlightAtSpeed : public CameraRig, public ::testing::WithParamInterface<FlightCase> {};

// A fifth of the remaining way per frame: 17.4 * 0.8^27 is the first distance under 0.05, and the
// arrival is noticed on the frame after the 27th move, whatever the game speed.
TEST_P(FlightAtSpeed, SeventeenPointFourTakesTwentySevenMovesAndCallsBackOnTheNextFrame) {
    // The time scale goes in after MakeRig, so the frame that starts the rig runs before the speed
    // under test is set.
    MakeRig();
    engine::Time::SetTimeScale(GetParam().timeScale);
    // -1 stands for "not called yet". A callback made inside set_target_coord would store frame 0
    // and the loop below would not run at all.
    int calledAtFrame = -1;
    int frame = 0;
    CameraControl::set_target_coord(0, 0, -17.4f, [&] { calledAtFrame = frame; });
    // set_target_coord makes the first move at once.
    int moves = RigPos().z < 0 ? 1 : 0;
    int lastMoveFrame = 0;
    // The cap of 100 turns a flight that never arrives into a failed expectation instead of an
    // endless loop.
    while (calledAtFrame < 0 && frame < 100) {
        const float before = RigPos().z;
        // The count goes up before the frame runs, so the callback stores the number of the frame
        // it is called in.
        ++frame;
        Frame();
        // An exact comparison is enough, because the rig stands still on the arrival frame. With
        // one move made at the call and 26 in the loop, the last move falls in frame 26 and the
        // callback in frame 27: 17.4 * 0.8^26 is 0.053, still too far, and 17.4 * 0.8^27 is 0.042.
        if (RigPos().z != before) {
            ++moves;
            lastMoveFrame = frame;
        }
    }
    EXPECT_EQ(moves, 27);
    EXPECT_EQ(calledAtFrame, lastMoveFrame + 1);
    // The rig may stop just short of the target, so the tolerance is the arrival distance itself.
    EXPECT_NEAR(RigPos().z, -17.4f, 0.05f);
    // Arrival clears the whole flight: the moving flag, the stored callback and the target, which
    // goes back to zero.
    EXPECT_FALSE(rc->camera_is_moving);
    EXPECT_FALSE(rc->on_camera_reached_target);
    EXPECT_EQ(rc->target_coord, (Vec3{0, 0, 0}));
}

// If a step were scaled by game time, the speeds 2.0 and 0.01 would give other move counts than
// 1.0, so the same 27 for the three cases shows that flights ignore the speed.
INSTANTIATE_TEST_SUITE_P(Speeds, FlightAtSpeed,
                         ::testing::Values(FlightCase{1.0}, FlightCase{2.0}, FlightCase{0.01}));

TEST_F(CameraRig, AFlightWithoutACallbackStillEndsAndACallbackMayStartTheNextFlight) {
    MakeRig();
    CameraControl::set_target_coord(2, 0, 3, {});
    // 40 frames are ample: the flight of 17.4 lands by frame 27, and this one is shorter.
    Frames(40);
    EXPECT_FALSE(rc->camera_is_moving) << "an empty callback must not leave the rig flying for good";
    bool second = false;
    // The outer callback starts a flight while the first one is ending. The rig has to clear the
    // finished flight before it calls back; clearing afterwards would wipe out the new target and
    // `second` would stay false.
    CameraControl::set_target_coord(
        0, 0, 0, [&] { CameraControl::set_target_coord(-3, 0, 1, [&] { second = true; }); });
    Frames(80);
    EXPECT_TRUE(second);
    EXPECT_NEAR(RigPos().x, -3, 0.05f);
}

struct SwitchCase {
    const char* name;
    bool toAttack;
    // With the check on, a request for the map already on view is refused with false. With it off
    // the rig flies anyway, as TowersPlain does from 0 to -1.5 while the towers are on view.
    bool check;
    bool startOnTowers;
    bool tutorial;
    // The expected return value. Where it is false the target is ignored and the rig must still be
    // at its start.
    bool answer;
    Vec3 target; // where the rig ends; the start when nothing flies
};

class MapSwitch : public CameraRig, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MapSwitch, GoesToItsTargetOrAnswersFalse) {
    const SwitchCase& c = GetParam();
    std::vector<bool> shown;
    int panelHidden = 0, messageHidden = 0;
    CameraControlHooks::showMapState = [&](bool towers) { shown.push_back(towers); };
    CameraControlHooks::hideTowerPanel = [&] { ++panelHidden; };
    CameraControlHooks::hideMessage = [&] { ++messageHidden; };
    MakeRig();
    // A case that starts on the attack map flies there first, before the tutorial flag is set, and
    // gets 40 frames to land so that the switch under test starts from rest.
    if (!c.startOnTowers) {
        ASSERT_TRUE(CameraControl::move_to_attack_screen(false, {}));
        Frames(40);
    }
    const Vec3 start = RigPos();
    // The setup may have hidden the panel and the message and reported a map, so the counters
    // start again here and hold just what the tested call causes.
    panelHidden = messageHidden = 0;
    shown.clear();
    // The flag is up just for the call: the target is chosen at that moment, and the 40 frames of
    // flight then run outside the tutorial.
    ZORV::GameControl::is_in_tutorial_mode = c.tutorial;
    const bool answer = c.toAttack ? CameraControl::move_to_attack_screen(c.check, {})
                                   : CameraControl::move_to_towers_screen(c.check, {});
    ZORV::GameControl::is_in_tutorial_mode = false;
    EXPECT_EQ(answer, c.answer);
    Frames(40);
    const Vec3 end = answer ? c.target : start;
    EXPECT_NEAR(RigPos().x, end.x, 0.05f);
    EXPECT_NEAR(RigPos().z, end.z, 0.05f);
    // An accepted call ends on the map it asked for, a refused one stays where it began.
    // AttackCheckedWhileThere is refused, so startOnTowers, false, is the expected mode.
    const bool towers = answer ? !c.toAttack : c.startOnTowers;
    EXPECT_EQ(CameraControl::IsInTowersMode(), towers);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), towers) << "the HUD is told the map on view every frame";
    // An accepted switch closes the tower panel once in either direction, but hides the message
    // just on the way to the attack map. A refused call touches neither.
    EXPECT_EQ(panelHidden, answer ? 1 : 0);
    EXPECT_EQ(messageHidden, answer && c.toAttack ? 1 : 0);
}

// The attack target depends on how the switch is asked for: z -17.4 unchecked, -19.5 checked, and
// x 3.5 with z -18.4 in the tutorial. The towers target is z -1.5 with or without the check. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Targets, MapSwitch,
    ::testing::Values(SwitchCase{"AttackPlain", true, false, true, false, true, {0, 0, -17.4f}},
                      SwitchCase{"AttackInTutorial", true, false, true, true, true, {3.5f, 0, -18.4f}},
                      SwitchCase{"AttackChecked", true, true, true, false, true, {0, 0, -19.5f}},
                      SwitchCase{"AttackCheckedWhileThere", true, true, false, false, false, {}},
                      SwitchCase{"TowersChecked", false, true, false, false, true, {0, 0, -1.5f}},
                      SwitchCase{"TowersCheckedWhileThere", false, true, true, false, false, {}},
                      SwitchCase{"TowersPlain", false, false, true, false, true, {0, 0, -1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraRig, SwitchMapGoesBackAndForthButNotWithoutAnEnemySide) {
    MakeRig();
    // Starting on the towers, the first call goes to the same place as an unchecked attack switch,
    // -17.4, and the second comes back to -1.5.
    EXPECT_TRUE(CameraControl::switch_map());
    Frames(40);
    EXPECT_FALSE(CameraControl::IsInTowersMode());
    EXPECT_NEAR(RigPos().z, -17.4f, 0.05f);
    EXPECT_TRUE(CameraControl::switch_map());
    Frames(40);
    EXPECT_TRUE(CameraControl::IsInTowersMode());
    EXPECT_NEAR(RigPos().z, -1.5f, 0.05f);

    // The hook is replaced while the rig is running, so this also shows that switch_map asks it at
    // the call and does not rely on an answer taken at start.
    CameraControlHooks::enemyMode = [] { return false; };
    EXPECT_FALSE(CameraControl::switch_map());
    EXPECT_TRUE(CameraControl::IsInTowersMode());
}

// The zoom converges every frame: 2.5 per frame when idle, 1 while flying, down to 35 (18 for a
// tutorial's zoom, which overshoots to 17.5) and back up to 45.
struct ZoomCase {
    const char* name;
    bool autozoom;
    bool flying;
    std::vector<float> fovs; // after each frame
};

class ZoomWhileDragging : public CameraRig, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomWhileDragging, FieldOfViewStepsToItsFloor) {
    const ZoomCase& c = GetParam();
    // No drag during MakeRig, so its starting frame leaves the field of view at 45 and the
    // expected list can count from there.
    bool dragging = false;
    CameraControlHooks::towerDragged = [&] { return dragging; };
    MakeRig();
    CameraControl::is_autozoom = c.autozoom;
    dragging = true;
    if (c.flying) {
        CameraControl::set_target_coord(0, 0, -17.4f, [] {});
        cam->fieldOfView = 45; // the first move zoomed already; count from the rest view
    }
    // The length of the list sets how many frames run; the repeated values at the end of a list
    // check that the zoom holds its floor.
    for (size_t i = 0; i < c.fovs.size(); ++i) {
        Frame();
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.fovs[i]) << "frame " << i + 1;
    }
}

// Idle goes from 45 to 35 in four steps of 2.5 and stays. AutoZoom is at 20 after ten steps, still
// above 18, so an eleventh step takes it to 17.5, where it stops.
INSTANTIATE_TEST_SUITE_P(Floors, ZoomWhileDragging,
                         ::testing::Values(ZoomCase{"Idle", false, false, {42.5f, 40, 37.5f, 35, 35, 35}},
                                           ZoomCase{"Flying", false, true, {44, 43, 42, 41}},
                                           ZoomCase{"AutoZoom",
                                                    true,
                                                    false,
                                                    {42.5f, 40, 37.5f, 35, 32.5f, 30, 27.5f, 25, 22.5f, 20,
                                                     17.5f, 17.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraRig, PinchAndWheelZoomInAndOutWithTheSameFloor) {
    MakeRig();
    using T = engine::InputEventType;
    // Two fingers moving apart by more than 10 pixels in a frame.
    Touch(T::TouchDown, 0, 600, 400);
    Touch(T::TouchDown, 1, 700, 400);
    // This frame lets the rig see both fingers 100 pixels apart before they move, which gives the
    // next frame a distance to compare with.
    Frame();
    // Both moves fall in one frame: the gap goes from 100 to 140, a growth of 40.
    Touch(T::TouchMove, 0, 580, 400);
    Touch(T::TouchMove, 1, 720, 400);
    // The fingers rest from the second frame on, so the wish to zoom has to last without further
    // movement. Four frames reach 35 and two more check the floor.
    Frames(6);
    EXPECT_TRUE(rc->is_user_want_zoom);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 35);
    // Moving together again by more than 10 undoes it.
    Touch(T::TouchMove, 0, 600, 400);
    Touch(T::TouchMove, 1, 700, 400);
    Frame();
    EXPECT_FALSE(rc->is_user_want_zoom);
    Touch(T::TouchUp, 0, 600, 400);
    Touch(T::TouchUp, 1, 700, 400);
    // With the wish gone the view opens by 2.5 a frame, so six frames cover the way from 35 to 45.
    Frames(6);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
    // A small pinch changes nothing.
    Touch(T::TouchDown, 0, 600, 400);
    Touch(T::TouchDown, 1, 700, 400);
    Frame();
    // One finger moves by 5, so the gap goes from 100 to 105, under the threshold of 10.
    Touch(T::TouchMove, 1, 705, 400);
    Frame();
    EXPECT_FALSE(rc->is_user_want_zoom);
    Touch(T::TouchUp, 0, 600, 400);
    Touch(T::TouchUp, 1, 705, 400);
    Frame();

    // A single wheel event sets the same lasting wish as a pinch; a positive amount zooms in and a
    // negative one zooms out.
    Wheel(1);
    Frames(6);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 35);
    Wheel(-1);
    Frames(6);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
    // Lessons keep their own zoom.
    ZORV::GameControl::is_in_tutorial_mode = true;
    Wheel(1);
    Frames(2);
    ZORV::GameControl::is_in_tutorial_mode = false;
    EXPECT_FALSE(rc->is_user_want_zoom);
}

TEST_F(CameraRig, UnzoomingPastFortyFourWithTheHandsDownEndsTheCardDrag) {
    bool dragging = true, handsUp = false;
    std::vector<bool> stops;
    CameraControlHooks::towerDragged = [&] { return dragging; };
    CameraControlHooks::cardsInNormalPosition = [&] { return handsUp; };
    CameraControlHooks::stopCardDrag = [&](bool ok) { stops.push_back(ok); };
    MakeRig();
    // Together with the frame in MakeRig this is more than the four steps from 45 to 35.
    Frames(5);
    ASSERT_FLOAT_EQ(cam->fieldOfView, 35);
    dragging = false;
    Frames(3); // 37.5, 40, 42.5
    EXPECT_TRUE(stops.empty());
    Frame(); // 45
    // The step from 42.5 to 45 is the one that crosses 44, and the drag is ended with the argument
    // false.
    EXPECT_EQ(stops, std::vector<bool>{false});
    Frames(3);
    EXPECT_EQ(stops.size(), 1u) << "only the step that crosses 44";
    // With the hands up nothing is ended.
    dragging = true;
    handsUp = true;
    // The second round repeats the first with the hands up: five frames in, then five out, which
    // again take the view across 44.
    Frames(5);
    dragging = false;
    Frames(5);
    EXPECT_EQ(stops.size(), 1u);
}

// Pans move the rig by speed * real frame time * amount and stay inside the limits of the map on view.
TEST_F(CameraRig, KeysAndDragsPanAndThePanStaysOnTheMapOnView) {
    MakeRig();
    Key(engine::Key::Right, true);
    Frame();
    // The pan speed is 5 units a second, so one frame moves the rig by 5 / 60, about 0.083.
    EXPECT_NEAR(RigPos().x, 5 * kFrame, 1e-4);
    // At that speed 10 units take 120 frames; 200 leave the rig pressing against the limit.
    Frames(200);
    EXPECT_FLOAT_EQ(RigPos().x, 10) << "maxPosX";
    Key(engine::Key::Right, false);
    Key(engine::Key::S, true);
    Frames(300);
    Key(engine::Key::S, false);
    EXPECT_FLOAT_EQ(RigPos().z, CameraControl::kTowersScreenEdge) << "the own map's side of the line";
    Frame();

    // A drag to the left by 200 pixels over two frames moves the rig right by 0.1 * 200 * 5 * dt.
    rig->transform().SetPosition({0, 0, 0});
    MouseMove(500, 400);
    MouseButton(true, 500, 400);
    // The press gets a frame of its own at 500, so the two moves that follow are 100 pixels each
    // and add about 0.83 each, 1.67 in all.
    Frame();
    MouseMove(400, 400);
    Frame();
    MouseMove(300, 400);
    Frame();
    MouseButton(false, 300, 400);
    Frame();
    EXPECT_NEAR(RigPos().x, 0.1 * 200 * 5 * kFrame, 1e-4);
    EXPECT_NEAR(RigPos().z, 0, 1e-5);

    // On the enemy map the pan stops at the same line from the other side, and at minPosZ.
    rc->minPosZ = -20;
    ASSERT_TRUE(CameraControl::switch_map());
    Frames(40);
    Key(engine::Key::W, true);
    Frames(300);
    Key(engine::Key::W, false);
    EXPECT_FLOAT_EQ(RigPos().z, CameraControl::kTowersScreenEdge);
    Key(engine::Key::Down, true);
    // 400 frames would carry the rig about 33 units, far past -20, so the limit is what stops it.
    Frames(400);
    Key(engine::Key::Down, false);
    Frame();
    EXPECT_FLOAT_EQ(RigPos().z, -20);
}

TEST_F(CameraRig, NoPanOverTheUiOrWhileScrollingIsOffAndNoEdgeScrollBeforeThePointerMoves) {
    MakeRig();
    // Headless the pointer rests at the corner (0, 0): that is no edge scroll.
    Frames(30);
    EXPECT_EQ(RigPos(), (Vec3{0, 0, 0}));
    // The drag goes 200 pixels to the left. The last frame takes in the release, so one drag is
    // over before another begins.
    auto drag = [&] {
        MouseMove(500, 400);
        MouseButton(true, 500, 400);
        Frame();
        MouseMove(300, 300);
        Frame();
        MouseButton(false, 300, 300);
        Frame();
    };
    // A panel under the press: the drag belongs to the panel.
    engine::GameObject* canvas = eng.world().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    engine::GameObject* panel = eng.world().CreateObject("Panel", canvas);
    auto* rt = panel->AddComponent<engine::RectTransform>();
    // With anchors and pivot at zero the panel reaches from 450 to 550 across and from 350 to 450
    // in height. That holds the press at (500, 400) but not the end of the drag at (300, 300).
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {450, 350};
    rt->sizeDelta = {100, 100};
    panel->AddComponent<engine::Image>();
    drag();
    EXPECT_EQ(RigPos(), (Vec3{0, 0, 0}));
    // With the panel out of the way, only the switched-off scrolling can hold back the next drag.
    panel->SetActive(false);
    CameraControl::disable_screen_scroll();
    drag();
    EXPECT_EQ(RigPos(), (Vec3{0, 0, 0}));
    CameraControl::enable_screen_scroll();
    drag();
    EXPECT_GT(RigPos().x, 0);
    // A pointer moved to the right edge scrolls right.
    const float x = RigPos().x;
    // Two pixels from the edge and with no button down: three frames at 5 units a second give
    // 0.25.
    MouseMove(float(engine::Screen::width) - 2, 400);
    Frames(3);
    EXPECT_NEAR(RigPos().x, x + 3 * 5 * kFrame, 1e-4);
}

TEST_F(CameraRig, WithoutAnEnemySideThePanStopsAtMinusFour) {
    // Set before MakeRig, because the limit is already -4 once the rig's first frame has run.
    CameraControlHooks::enemyMode = [] { return false; };
    MakeRig();
    EXPECT_FLOAT_EQ(rc->minPosZ, -4);
    Key(engine::Key::Down, true);
    Frames(200);
    EXPECT_FLOAT_EQ(RigPos().z, -4);
}

TEST_F(CameraRig, TheRigAndItsCamerasStayOutOfTheStateHash) {
    MakeRig(true);
    engine::GameObject* game = eng.world().CreateObject("Game");
    // Taken after the rig, its cameras and the extra object exist, so a later difference can come
    // only from what changes afterwards.
    const uint64_t h0 = eng.StateHash();
    Key(engine::Key::Right, true);
    Wheel(1);
    Frames(10);
    CameraControl::set_new_render_cam2({3, 0, -18});
    CameraControl::AimRenderCam({1, 0.3f, 2});
    // Equal hashes would prove nothing if the rig had stood still.
    ASSERT_NE(RigPos().x, 0);
    EXPECT_EQ(eng.StateHash(), h0);
    // The counterpart: moving an ordinary object must change the hash, or a hash that ignored
    // positions would pass as well.
    game->transform().SetPosition({1, 0, 0});
    EXPECT_NE(eng.StateHash(), h0) << "other objects still count";
}

TEST_F(CameraRig, RenderCamerasAimAtTheirPointsAndATowerTapFliesTheRigThere) {
    MakeRig(true);
    engine::Camera* r1 = CameraControl::GetRenderCam();
    engine::Camera* r2 = CameraControl::GetRenderCam2();
    ASSERT_TRUE(r1 && r2);
    // Gives the point a camera looks at by going renderCamDistance along its view, so the test
    // does not depend on the camera's pitch.
    auto aimOf = [&](engine::Camera* c) {
        return c->transform().position() + c->transform().forward() * rc->renderCamDistance;
    };
    CameraControl::set_new_render_cam({4, 0, 2});
    CameraControl::set_new_render_cam2({-5, 0, -18});
    const Vec3 a1 = aimOf(r1), a2 = aimOf(r2);
    // The points are given at height 0, but the first camera aims 0.3 above its point and the
    // second 0.15.
    EXPECT_NEAR(a1.x, 4, 1e-4);
    EXPECT_NEAR(a1.y, 0.3f, 1e-4);
    EXPECT_NEAR(a1.z, 2, 1e-4);
    EXPECT_NEAR(a2.x, -5, 1e-4);
    EXPECT_NEAR(a2.y, 0.15f, 1e-4);
    EXPECT_NEAR(a2.z, -18, 1e-4);
    // The rig goes to the first camera's point (4, 2) although the second was set later:
    // set_new_render_cam flies the rig, set_new_render_cam2 just places its camera.
    Frames(40);
    EXPECT_NEAR(RigPos().x, 4, 0.05f);
    EXPECT_NEAR(RigPos().z, 2, 0.05f);
}

TEST_F(CameraRig, MissingPictureCamerasAreReportedOnceAndSkipped) {
    // Made before the rig, because the reports come while the rig starts.
    zorv_test::Warnings warnings;
    MakeRig(false);
    // Both picture cameras are reported with the same text, hence the count of 2; the double space
    // belongs to that text.
    EXPECT_EQ(warnings.Count("RenderCam  not found"), 2) << "both looked for at start";
    EXPECT_EQ(warnings.Count("OverlayCamera  not found"), 1);
    EXPECT_EQ(CameraControl::GetRenderCam(), nullptr);
    CameraControl::set_new_render_cam({4, 0, 2}); // flies, places nothing
    CameraControl::set_new_render_cam2({4, 0, 2});
    Frames(40);
    EXPECT_NEAR(RigPos().x, 4, 0.05f);
    EXPECT_EQ(warnings.Count("RenderCam  not found"), 2)
        << "no second report, and no use of a missing camera";
}

} // namespace

namespace {

TEST_F(CameraRig, RightDragTurnsAndTiltsWithinThePitchLimitsAndPansFollowTheTurn) {
    MakeRig();
    // A press, a move and a release of button 1, with a frame for each, so the turn comes from one
    // movement of (dx, dy).
    auto rightDrag = [&](float dx, float dy) {
        MouseMove(600, 400);
        MouseButton(true, 600, 400, 1);
        Frame();
        MouseMove(600 + dx, 400 + dy);
        Frame();
        MouseButton(false, 600 + dx, 400 + dy, 1);
        Frame();
    };
    // One degree a pixel: 90 pixels to the right turn the rig by 90 and leave the pitch at 57.
    rightDrag(90, 0);
    Vec3 e = rig->transform().rotation().EulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
    EXPECT_NEAR(e.x, 57, 1e-3);
    rightDrag(0, 100);
    // A downward drag lowers the pitch, and 100 pixels would take it below 10 from 57. Both limits
    // stay under 90, where Euler angles stop being unique and this reading could not be trusted.
    EXPECT_NEAR(rig->transform().rotation().EulerAngles().x, 10, 1e-3) << "minRotateAngle";
    rightDrag(0, -200);
    EXPECT_NEAR(rig->transform().rotation().EulerAngles().x, 89, 1e-3) << "maxRotateAngle";
    EXPECT_EQ(RigPos(), (Vec3{0, 0, 0})) << "turning does not pan";
    // Turned a quarter to the right, the rig's right is the world's -z.
    Key(engine::Key::Right, true);
    Frame();
    // Released before the second frame, so exactly one frame of panning is measured.
    Key(engine::Key::Right, false);
    Frame();
    EXPECT_NEAR(RigPos().x, 0, 1e-4);
    EXPECT_NEAR(RigPos().z, -5 * kFrame, 1e-4);
}

} // namespace

namespace {

// A replay has no pans: what the game sees of a flight, its callback's frame, and the zoom's end of a
// stale card drag, must not depend on where the player had panned or zoomed the view.
TEST_F(CameraRig, APanOrAZoomOfThePlayerChangesNothingTheGameSees) {
    // -1 means that the event did not happen.
    struct Run {
        int callbackFrame = -1;
        int stopFrame = -1;
        float fov = 0; // the main camera's, read before the rig goes
    };
    // Plays the same flight and drag on a fresh rig. The hooks refer to locals of this call, so
    // the next call clears them before it runs a frame.
    auto play = [&](bool playerMovesTheView) {
        ZORV::CameraControl::ResetStatics();
        ZORV::CameraControlHooks::Clear();
        Run run;
        int frame = 0;
        bool dragging = true;
        CameraControlHooks::towerDragged = [&] { return dragging; };
        CameraControlHooks::cardsInNormalPosition = [] { return false; };
        CameraControlHooks::stopCardDrag = [&](bool) { run.stopFrame = frame; };
        MakeRig();
        if (playerMovesTheView) {
            // 60 frames at 5 units a second move the rig up to 5 units down before the flight, so
            // the two runs start it from different places.
            Key(engine::Key::Down, true);
            Frames(60);
            Key(engine::Key::Down, false);
            Wheel(1);
        }
        CameraControl::set_target_coord(0, 0, -17.4f, [&] { run.callbackFrame = frame; });
        // The loop does not end at the callback, since the card drag is stopped later, when the
        // view opens again.
        while (frame < 120) {
            ++frame;
            // The drag lasts through frame 39. By then the view has reached 35, and from frame 40
            // on it can open past 44, which sets stopFrame.
            dragging = frame < 40;
            Frame();
        }
        run.fov = cam->fieldOfView;
        rig->transform().SetPosition({0, 0, 0});
        eng.world().Destroy(rig);
        Frame();
        return run;
    };
    const Run still = play(false);
    const Run moved = play(true);
    // Two runs in which nothing happened would both hold -1 and compare equal, so the events are
    // required first.
    ASSERT_GT(still.callbackFrame, 0);
    ASSERT_GT(still.stopFrame, 0);
    EXPECT_EQ(moved.callbackFrame, still.callbackFrame);
    EXPECT_EQ(moved.stopFrame, still.stopFrame);
    EXPECT_FLOAT_EQ(moved.fov, 35) << "the player's zoom is still on the screen";
}

} // namespace
