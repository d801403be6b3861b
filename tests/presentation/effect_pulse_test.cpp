// Hit sparks, flashes and splash rings: each grows over its time from the moment its pool hands it out,
// vanishes when done, and starts over when handed out again.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "presentation/effect_pulse.h"
#include "presentation/object_pool.h"

using namespace engine;
using ZORV::EffectPulse;
using ZORV::ObjectPoolManager;

namespace {

struct PulseTest : ::testing::Test {
    PulseTest() {
        eng.registry().Register<EffectPulse>();
        tpl = eng.world().CreateTemplate("Spark");
        pulse = tpl->AddComponent<EffectPulse>();
        pulse->duration = 0.2f;
        pulse->startScale = 0.5f;
        pulse->endScale = 1.5f;
        ObjectPoolManager::Init();
    }
    // Frames of 0.02 s until `seconds` of game time have passed since now.
    void Run(double seconds) {
        const double until = Time::time() + seconds - 1e-9;
        while (Time::time() < until) {
            eng.Frame(0.02);
        }
    }
    Engine eng;
    GameObject* tpl;
    EffectPulse* pulse;
};

TEST_F(PulseTest, GrowsOverItsTimeThenVanishesAndStartsOverWhenReused) {
    struct Case {
        bool flat;
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.flat ? "flat" : "solid");
        pulse->flat = c.flat;
        GameObject* e = ObjectPoolManager::Spawn(tpl, {1, 0, 1}, Quat::Identity(), 0.5f);
        ASSERT_NE(e, nullptr);
        auto scale = [&] { return e->transform().localScale(); };
        EXPECT_NEAR(scale().x, 0.5f, 1e-4) << "starts at its first size at once";
        Run(0.1);
        EXPECT_NEAR(scale().x, 1.0f, 0.06) << "half way";
        EXPECT_NEAR(scale().z, scale().x, 1e-6);
        EXPECT_NEAR(scale().y, c.flat ? 1.0f : scale().x, 1e-6);
        Run(0.12);
        EXPECT_FLOAT_EQ(scale().x, 0) << "done: nothing left on screen";
        EXPECT_TRUE(e->activeSelf()) << "the pool takes it back only after its own time";
        Run(0.3);
        EXPECT_FALSE(e->activeSelf());
        // The pool holds a spare; two spawns certainly hand out this instance again.
        GameObject* a = ObjectPoolManager::Spawn(tpl, {2, 0, 2}, Quat::Identity(), 0.5f);
        GameObject* b = ObjectPoolManager::Spawn(tpl, {2, 0, 2}, Quat::Identity(), 0.5f);
        ASSERT_TRUE(a == e || b == e) << "the idle instance is reused";
        EXPECT_NEAR(e->transform().localScale().x, 0.5f, 1e-4) << "a reused effect starts over";
        ObjectPoolManager::Unspawn(a);
        ObjectPoolManager::Unspawn(b);
        eng.Frame(0.02);
    }
}

TEST_F(PulseTest, HoldsStillWhileTheGameIsPaused) {
    GameObject* e = ObjectPoolManager::Spawn(tpl, {}, Quat::Identity(), 1.0f);
    Run(0.06);
    const float before = e->transform().localScale().x;
    Time::SetTimeScale(0.0);
    for (int i = 0; i < 30; ++i) {
        eng.Frame(0.02);
    }
    EXPECT_FLOAT_EQ(e->transform().localScale().x, before);
    Time::SetTimeScale(1.0);
}

} // namespace
