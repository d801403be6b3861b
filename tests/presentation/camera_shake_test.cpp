// The shake on a lost life: real-time length at every speed but the fast one, none at the fast speed,
// and the camera back in its place afterwards.
#include <cmath>

#include "camera_fixture.h"
#include "core/zorv.h"

namespace {

using ZORV::CameraShake;
using CameraShakeTest = zorv_test::CameraRigTest;

struct SpeedCase {
    double timeScale;
};

class ShakeAtSpeed : public CameraShakeTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ShakeAtSpeed, LastsItsDurationOfRealTimeAndReturnsTheCamera) {
    MakeRig();
    const engine::Vec3 rest = shake->RestPosition();
    // The camera starts in its resting place, so the comparison at the end is with a known
    // position.
    ASSERT_EQ(cam->transform().localPosition(), rest);
    engine::Time::SetTimeScale(GetParam().timeScale);
    CameraShake::Shake();
    ASSERT_TRUE(shake->enabled());
    int frames = 0;
    bool moved = false;
    // The shake switches itself off when it is done. At speed 0.01 a shake timed in game time
    // would need 2400 frames and run into the cap of 1000.
    while (shake->enabled() && frames < 1000) {
        Frame();
        ++frames;
        moved = moved || !(cam->transform().localPosition() == rest);
        // The frame that ends the shake puts the camera back, so the offset is checked just while
        // it runs.
        if (shake->enabled()) {
            const engine::Vec3 off = cam->transform().localPosition() - rest;
            EXPECT_LE(off.Length(), shake->Strength + 1e-5f);
        }
    }
    EXPECT_TRUE(moved);
    // Duration 0.4 s at 60 frames a second: 24 shaken frames, then the one that puts the camera back.
    const double shaken = (frames - 1) * kFrame;
    // 25 frames less the last one give 24 / 60 = 0.4. The tolerance of one frame allows for
    // rounding in the summed frame times.
    EXPECT_NEAR(shaken, shake->Duration, kFrame + 1e-9) << frames << " frames";
    EXPECT_EQ(cam->transform().localPosition(), rest);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ShakeAtSpeed,
                         ::testing::Values(SpeedCase{1.0}, SpeedCase{0.01}, SpeedCase{0.5}));

TEST_F(CameraShakeTest, NoShakeAtTheFastSpeedAndGoingFastStopsARunningOne) {
    MakeRig();
    const engine::Vec3 rest = shake->RestPosition();
    engine::Time::SetTimeScale(ZORV::GameControl::quick_time_scale);
    CameraShake::Shake();
    EXPECT_FALSE(shake->enabled());

    engine::Time::SetTimeScale(1.0);
    CameraShake::Shake();
    // Three of the 24 shaken frames, so the shake is still running when the speed changes.
    Frames(3);
    ASSERT_TRUE(shake->enabled());
    engine::Time::SetTimeScale(ZORV::GameControl::quick_time_scale);
    Frames(2);
    EXPECT_EQ(shake->RemainingShakeTime(), 0);
    // The camera may be held away from its resting place here; it goes back when a frame runs at
    // another speed.
    const engine::Vec3 held = cam->transform().localPosition();
    Frames(2);
    EXPECT_EQ(cam->transform().localPosition(), held) << "nothing else happens at the fast speed";
    engine::Time::SetTimeScale(1.0);
    Frame();
    EXPECT_EQ(cam->transform().localPosition(), rest) << "back on the first frame at another speed";
    EXPECT_FALSE(shake->enabled());
}

TEST_F(CameraShakeTest, ALostLifeShakesButAGainedOrTheLastOneDoesNot) {
    MakeRig();
    ZORV::ZORV::OnLifeChanged(20);
    EXPECT_FALSE(shake->enabled()) << "the first count is only remembered";
    ZORV::ZORV::OnLifeChanged(21);
    EXPECT_FALSE(shake->enabled());
    // From 21 down to 19: a fall against the last count starts the shake.
    ZORV::ZORV::OnLifeChanged(19);
    EXPECT_TRUE(shake->enabled());
    // Longer than the 25 frames a shake takes, so the check after the last life cannot see this
    // one.
    Frames(40);
    ASSERT_FALSE(shake->enabled());
    ZORV::ZORV::OnLifeChanged(0);
    EXPECT_FALSE(shake->enabled()) << "the game ends instead";
}

} // namespace
