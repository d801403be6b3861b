// The event hub: raise order, changes during a raise, tutorial silence, world scale.
#include <gtest/gtest.h>

#include "core/game_control.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"

using ZORV::GameControl;
using Hub = ZORV::ZORV;

TEST(EventHub, RaisingWithoutSubscribersDoesNothing) {
    // The hub's events are static, so a subscriber left by another test could still be attached.
    Hub::onNewWaveE.Clear();
    EXPECT_TRUE(Hub::onNewWaveE.empty());
    Hub::OnNewWave(3);
    Hub::OnNewTower(nullptr);
}

TEST(EventHub, CallsInSubscriptionOrderAndChangesApplyToTheNextRaise) {
    std::vector<int> calls;
    ZORV::Event<int> ev;
    int lateToken = 0;
    auto t1 = ev.Subscribe([&](int v) {
        calls.push_back(10 + v);
        // The late callback is added while the first raise is running, so that raise gives 11 and
        // 21 only. The second raise calls it with 2, which gives 32 after the 22.
        lateToken = ev.Subscribe([&](int w) { calls.push_back(30 + w); });
    });
    auto t2 = ev.Subscribe([&](int v) { calls.push_back(20 + v); });
    ev.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{11, 21})) << "a callback added during a raise waits for the next";
    // With this callback gone, the next raise adds no further late subscriber, so lateToken still
    // names the only one to remove.
    ev.Unsubscribe(t1);
    calls.clear();
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{22, 32}));
    ev.Unsubscribe(t2);
    ev.Unsubscribe(lateToken);
    EXPECT_TRUE(ev.empty());
}

TEST(EventHub, UnsubscribingDuringARaiseStillCallsTheRest) {
    ZORV::Event<> ev;
    int second = 0;
    // Declared ahead of both callbacks because the first one captures it by reference; it gets its
    // real value only when the second is subscribed.
    int t2 = 0;
    ev.Subscribe([&] { ev.Unsubscribe(t2); });
    t2 = ev.Subscribe([&] { ++second; });
    ev.Raise();
    // The second callback is removed before its turn but still runs once: a raise works through
    // the subscribers it began with. The next raise leaves it out.
    EXPECT_EQ(second, 1);
    ev.Raise();
    EXPECT_EQ(second, 1);
}

TEST(EventHub, LongPopupsAreSilentInTutorialButShortOnesShow) {
    std::vector<std::tuple<std::string, bool, bool>> got;
    ZORV::Subscription<const std::string&, bool, bool> sub;
    sub.Set(Hub::onPopupMessageE, [&](const std::string& m, bool w, bool e) { got.emplace_back(m, w, e); });

    GameControl::is_in_tutorial_mode = true;
    ZORV::UIMessageDelay::msg_delay = 3.0f;
    Hub::PopupMessageLong("wave");
    Hub::PopupMessageLongEnemyActions("bought");
    EXPECT_TRUE(got.empty());
    // A silenced long message leaves the delay at 3, a short one sets 0.5, and a long one outside
    // the tutorial sets 600.
    EXPECT_FLOAT_EQ(ZORV::UIMessageDelay::msg_delay, 3.0f) << "not even the delay changes";
    Hub::PopupMessage("short");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(ZORV::UIMessageDelay::msg_delay, 0.5f);

    GameControl::is_in_tutorial_mode = false;
    Hub::PopupMessageLong("wave");
    Hub::PopupMessageLongEnemyActions("bought");
    ASSERT_EQ(got.size(), 3u);
    // The two flags tell the long kinds apart: PopupMessageLong sets the first,
    // PopupMessageLongEnemyActions the second.
    EXPECT_EQ(got[1], std::make_tuple(std::string("wave"), true, false));
    EXPECT_EQ(got[2], std::make_tuple(std::string("bought"), false, true));
    EXPECT_FLOAT_EQ(ZORV::UIMessageDelay::msg_delay, 600.0f);
    sub.Reset();
    EXPECT_TRUE(Hub::onPopupMessageE.empty());
}

TEST(EventHub, WorldScaleMultipliesLocalScalesUpToTheRoot) {
    engine::Engine eng;
    auto* parent = eng.world().CreateObject("p");
    auto* child = eng.world().CreateObject("c", parent);
    EXPECT_EQ(Hub::GetWorldScale(parent->transform()), engine::Vec3::One());
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalScale({1, 3, 1});
    // Scales multiply axis by axis: 1 * 2, 3 * 2 and 1 * 2 give {2, 6, 2}.
    EXPECT_EQ(Hub::GetWorldScale(child->transform()), (engine::Vec3{2, 6, 2}));
}

TEST(EventHub, LayerNumbers) {
    EXPECT_EQ((std::array<int, 7>{Hub::GetLayerTerrain(), Hub::GetLayerPath(), Hub::GetLayerPlatform(),
                                  Hub::GetLayerTower(), Hub::GetLayerCreep(), Hub::GetLayerObstacle(),
                                  Hub::GetLayerNoBuild()}),
              (std::array<int, 7>{31, 30, 29, 28, 27, 26, 25}));
}
