// Clocks, physics-step counts and routines.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"

using namespace engine;

namespace {

// Drives an engine by hand with chosen frame times and checks how game time, real time, fixed
// steps and coroutine waits relate. Small probe components count or record what happens to them,
// and the tests compare those records with the world's clock. The fixed step is 0.02 s of game
// time, so expected counts follow from frame time multiplied by time scale. A routine advances as
// frames run, so a test starts one on a component, runs frames, then reads the marks it left.
class StepCounter : public Component {
    ZORV_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

class Runner : public Component {
    ZORV_COMPONENT(Runner)
public:
    std::vector<double> marks; // game time at each resumption
    Routine GameWait(double s, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds(s);
            marks.push_back(Time::time());
        }
    }
    Routine RealWait(double s) {
        co_await WaitRealSeconds(s);
        marks.push_back(Time::realtimeSinceStartup());
    }
    Routine Frames(int n) {
        co_await WaitFrames(n);
        // marks holds doubles, so the frame count is converted here and cast back to an integer
        // where it is compared.
        marks.push_back(double(Time::frameCount()));
    }
    Routine Child() {
        co_await WaitSeconds(0.1);
        marks.push_back(1);
    }
    Routine Parent() {
        co_await Child();
        marks.push_back(2);
    }
    // Has no exit of its own, so when it ends something else must have stopped it. The await hands
    // control back once per pass; without it the loop would never return to the engine.
    Routine Forever() {
        while (true) {
            co_await NextFrame();
            marks.push_back(0);
        }
    }
};

struct Fixture : ::testing::Test {
    Engine eng;
    // Refers into eng, so eng must stay declared first: members are initialised in declaration
    // order.
    World& w = eng.world();
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) {
            eng.Frame(dt);
        }
    }
};

} // namespace

struct StepCase {
    const char* name;
    double scale;
    double frameTime;
    int frames;
    int64_t expectSteps;
};

// Steps are scale * frameTime * frames / 0.02. The creep case gives 0.01 * 10 s = 0.1 s of game
// time, hence 5 steps over 600 frames. The totals land right on a step boundary, so rounding that
// drops the last step shows up as a failure.
TEST_F(Fixture, FixedStepCountsFollowGameTime) {
    const StepCase cases[] = {
        {"normal speed, 60 fps, 1 s", 1.0, 1.0 / 60, 60, 50},
        {"double speed, 60 fps, 1 s", 2.0, 1.0 / 60, 60, 100},
        {"pause creep 0.01, 60 fps, 10 s", 0.01, 1.0 / 60, 600, 5},
        {"normal speed, 30 fps, 2 s", 1.0, 1.0 / 30, 60, 100},
        {"time scale 0", 0.0, 1.0 / 60, 120, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case starts time and step count at zero; the fixture's engine would
        // carry them over.
        Engine e;
        GameObject* o = e.world().CreateObject("o");
        auto* sc = o->AddComponent<StepCounter>();
        e.world().clock().SetTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) {
            e.Frame(c.frameTime);
        }
        EXPECT_EQ(e.world().clock().fixedStepCount(), c.expectSteps);
        EXPECT_EQ(sc->steps, c.expectSteps);
        EXPECT_NEAR(e.world().clock().time(), c.scale * c.frameTime * c.frames, 1e-9);
    }
}

TEST_F(Fixture, HitchIsCaughtUpOnlyToTheCap) {
    auto* sc = w.CreateObject("o")->AddComponent<StepCounter>();
    eng.Frame(5.0); // a five-second stall
    // At most a third of a second of game time per frame: 16 steps, not 250.
    EXPECT_EQ(sc->steps, 16);
    EXPECT_NEAR(w.clock().time(), 1.0 / 3.0, 1e-9);
    // Real time takes the whole stall; the cap holds back game time alone.
    EXPECT_NEAR(w.clock().realtimeSinceStartup(), 5.0, 1e-9);
}

TEST_F(Fixture, NegativeOrNanTimeScaleIsRefused) {
    w.clock().SetTimeScale(2.0);
    w.clock().SetTimeScale(-1.0);
    EXPECT_EQ(w.clock().timeScale(), 2.0);
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    // The earlier 2.0 must survive both calls.
    w.clock().SetTimeScale(std::nan(""));
    EXPECT_EQ(w.clock().timeScale(), 2.0);
}

TEST_F(Fixture, DeltaTimeInsideAStepIsTheFixedStep) {
    struct D : Component {
        ZORV_COMPONENT(D)
    public:
        // Starting at -1 tells a callback that never ran from one that saw a delta of zero.
        double fixedDelta = -1, frameDelta = -1;
        void FixedUpdate() override { fixedDelta = Time::deltaTime(); }
        void Update() override { frameDelta = Time::deltaTime(); }
    };
    auto* d = w.CreateObject("d")->AddComponent<D>();
    w.clock().SetTimeScale(2.0);
    // 0.05 s at double speed is 0.1 s of game time: Update sees all of it, while FixedUpdate sees
    // 0.02 in each step.
    eng.Frame(0.05);
    EXPECT_DOUBLE_EQ(d->fixedDelta, 0.02);
    EXPECT_NEAR(d->frameDelta, 0.1, 1e-12);
}

// A benchmark runs each step itself and then the rest of the frame: the frame lasts exactly the steps'
// game time, routines and Update see it, and no step is owed to the next ordinary frame.
TEST_F(Fixture, FrameAfterDirectStepsLastsTheirGameTime) {
    struct D : Component {
        ZORV_COMPONENT(D)
    public:
        int fixed = 0, frames = 0;
        double frameDelta = -1;
        void FixedUpdate() override { ++fixed; }
        void Update() override {
            ++frames;
            frameDelta = Time::deltaTime();
        }
    };
    auto* d = w.CreateObject("d")->AddComponent<D>();
    auto* r = w.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->GameWait(0.1, 1));
    w.clock().SetTimeScale(0.5);
    for (int i = 0; i < 5; ++i) {
        w.RunFixedStep();
        // The argument matches the single step just run, so this frame lasts 0.02 s of game time.
        w.FinishFrameAfterSteps(1);
        if (i < 4) {
            EXPECT_TRUE(r->marks.empty()) << "resumed after " << i + 1 << " steps";
        }
    }
    EXPECT_EQ(d->fixed, 5);
    EXPECT_EQ(d->frames, 5);
    EXPECT_NEAR(d->frameDelta, 0.02, 1e-12);
    EXPECT_NEAR(w.clock().time(), 0.1, 1e-9);
    // Real time is worked back from game time: 0.1 s at scale 0.5 is 0.2 s.
    EXPECT_NEAR(w.clock().realtimeSinceStartup(), 0.2, 1e-9);
    ASSERT_EQ(r->marks.size(), 1u);
    EXPECT_NEAR(r->marks[0], 0.1, 1e-9);
    // 0.01 s of game time: less than a step, and nothing was left over.
    eng.Frame(0.02);
    EXPECT_EQ(d->fixed, 5);
    EXPECT_EQ(w.clock().fixedStepCount(), 5);
}

TEST_F(Fixture, GameSecondsFollowTimeScaleChanges) {
    auto* r = w.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->GameWait(1.0, 1));
    Frames(30, 1.0 / 60); // 0.5 s of game time
    EXPECT_TRUE(r->marks.empty());
    w.clock().SetTimeScale(0.01);
    Frames(60, 1.0 / 60); // 0.01 s more
    EXPECT_TRUE(r->marks.empty());
    w.clock().SetTimeScale(2.0);
    // Each frame now adds 2/60 s, so the total reaches 0.5 + 0.01 + 0.5 = 1.01 s. The upper bound
    // below allows one such frame of lateness.
    Frames(15, 1.0 / 60); // 0.5 s more: due now
    ASSERT_EQ(r->marks.size(), 1u);
    EXPECT_GE(r->marks[0], 1.0 - 1e-9);
    EXPECT_LT(r->marks[0], 1.0 + 2.0 / 60);
}

TEST_F(Fixture, RealSecondsIgnoreTimeScale) {
    auto* r = w.CreateObject("r")->AddComponent<Runner>();
    w.clock().SetTimeScale(0.01);
    r->StartRoutine(r->RealWait(0.5));
    // 29 frames are 0.483 s, just short of the wait; two more make 0.517 s. Game time has barely
    // reached 0.005 s by then, so a wait on the wrong clock would not end.
    Frames(29, 1.0 / 60);
    EXPECT_TRUE(r->marks.empty());
    Frames(2, 1.0 / 60);
    ASSERT_EQ(r->marks.size(), 1u);
    EXPECT_NEAR(r->marks[0], 0.5, 1.0 / 60 + 1e-9);
}

TEST_F(Fixture, FrameWaitsCountFrames) {
    auto* r = w.CreateObject("r")->AddComponent<Runner>();
    // One frame beforehand makes the start count nonzero, so the wait has to be relative to where
    // it began.
    eng.Frame(0.01);
    int64_t start = w.clock().frameCount();
    r->StartRoutine(r->Frames(3));
    Frames(5, 0.01);
    ASSERT_EQ(r->marks.size(), 1u);
    EXPECT_EQ(int64_t(r->marks[0]), start + 3);
}

TEST_F(Fixture, AwaitingASubRoutineResumesAfterIt) {
    auto* r = w.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine(r->Parent());
    // 0.4 s of game time, well past the child's 0.1 s, so both routines have finished and none is
    // left running.
    Frames(20, 0.02);
    EXPECT_EQ(r->marks, (std::vector<double>{1, 2}));
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST_F(Fixture, RoutinesStopWhenTheOwnerIsDisabledOrDestroyed) {
    GameObject* o = w.CreateObject("r");
    auto* r = o->AddComponent<Runner>();
    r->StartRoutine(r->Forever());
    Frames(3, 0.01);
    size_t seen = r->marks.size();
    EXPECT_EQ(seen, 3u);
    o->SetActive(false);
    // Checked with no frame in between: disabling stops the routines at once, not at the next
    // update.
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
    o->SetActive(true);
    Frames(3, 0.01);
    EXPECT_EQ(r->marks.size(), seen) << "a disabled owner's routines do not come back";

    RoutineHandle h = r->StartRoutine(r->Forever());
    EXPECT_TRUE(w.IsRoutineRunning(h));
    w.Destroy(o);
    // The handle reports the stop straight after Destroy, and r is not used from here on.
    EXPECT_FALSE(w.IsRoutineRunning(h));
    Frames(2, 0.01);
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
}

TEST_F(Fixture, StopByHandleAndInactiveOwnerCannotStart) {
    GameObject* o = w.CreateObject("r");
    auto* r = o->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Forever());
    Frames(2, 0.01);
    r->StopRoutine(h);
    Frames(2, 0.01);
    EXPECT_EQ(r->marks.size(), 2u);
    EXPECT_FALSE(w.IsRoutineRunning(h));
    o->SetActive(false);
    // The refused start returns a handle that tests false, so callers can detect it.
    EXPECT_FALSE(r->StartRoutine(r->Forever()));
}

TEST_F(Fixture, RoutineThatDestroysItsOwnObjectEndsCleanly) {
    struct SelfDestruct : Component {
        ZORV_COMPONENT(SelfDestruct)
    public:
        bool after = false;
        // Destroy runs while this routine is executing, so the write to the member afterwards
        // needs the component still alive. The routine is dropped at its next suspension and the
        // last line is not reached.
        Routine Run() {
            co_await NextFrame();
            World::Current()->Destroy(&gameObject());
            after = true; // the frame stays valid until the routine suspends
            co_await NextFrame();
            after = false;
        }
    };
    GameObject* o = w.CreateObject("s");
    auto* s = o->AddComponent<SelfDestruct>();
    // Taken before the destruction so the test can ask whether the component is gone without
    // touching s.
    Ref<SelfDestruct> ref(s);
    s->StartRoutine(s->Run());
    Frames(1, 0.01);
    EXPECT_FALSE(ref);
    Frames(3, 0.01);
    EXPECT_EQ(w.RunningRoutineCount(), 0u);
}
