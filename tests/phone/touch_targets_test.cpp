// On the reference phone screen (2340x1080 with its safe margin) every button a player can press in the
// menu and in a level is at least 48 pixels each way, and none reaches into the margin at either short
// edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"

namespace {

struct PhoneScreen : ::testing::Test {
    int w0 = engine::Screen::width, h0 = engine::Screen::height, inset0 = engine::Screen::safeInset;
    PhoneScreen() {
        engine::Screen::width = 2340;
        engine::Screen::height = 1080;
        engine::Screen::safeInset = 78; // a thirtieth of the long side, as --phone sets it
        ZORV::ResetGameStatics();
    }
    ~PhoneScreen() override {
        engine::Screen::width = w0;
        engine::Screen::height = h0;
        engine::Screen::safeInset = inset0;
        ZORV::ResetGameStatics();
    }
};

std::string PathOf(const engine::GameObject& o) {
    std::string p = o.name();
    for (const engine::GameObject* q = o.parent(); q; q = q->parent()) {
        p = q->name() + "/" + p;
    }
    return p;
}

void CheckButtons(engine::Engine& eng, int minCount) {
    int seen = 0;
    for (engine::Button* b : eng.world().FindAll<engine::Button>()) {
        engine::GameObject& o = b->gameObject();
        auto* rt = o.GetComponent<engine::RectTransform>();
        if (!o.activeInHierarchy() || !rt) {
            continue;
        }
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int c = 0; c < 4; ++c) {
            const engine::Vec3 p = rt->GetWorldCorner(c);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        if (x1 <= 0 || x0 >= 2340 || y1 <= 0 || y0 >= 1080) {
            continue; // parked off the screen (a card waiting in its pile)
        }
        ++seen;
        EXPECT_GE(x1 - x0, 48.f) << PathOf(o);
        EXPECT_GE(y1 - y0, 48.f) << PathOf(o);
        EXPECT_GE(x0, 78.f - 0.5f) << PathOf(o) << " reaches into the left margin";
        EXPECT_LE(x1, 2340.f - 78.f + 0.5f) << PathOf(o) << " reaches into the right margin";
    }
    EXPECT_GE(seen, minCount);
}

TEST_F(PhoneScreen, MenuButtonsAreFingerSizedAndClearOfTheMargin) {
    engine::Engine eng(zorv_test::ShippedData());
    ZORV::RegisterGameComponents(eng.registry());
    ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ASSERT_TRUE(eng.LoadScene("Menu"));
    for (int i = 0; i < 30; ++i) {
        eng.Frame();
    }
    CheckButtons(eng, 3);
}

TEST_F(PhoneScreen, LevelButtonsAreFingerSizedAndClearOfTheMargin) {
    engine::Engine eng(zorv_test::ShippedData());
    ZORV::RegisterGameComponents(eng.registry());
    ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ZORV::GameControl::SetStartLevelOverride(4);
    ASSERT_TRUE(eng.LoadScene("Level"));
    for (int i = 0; i < 400; ++i) {
        eng.Frame();
    }
    CheckButtons(eng, 5);
}

} // namespace
