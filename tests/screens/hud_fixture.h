/*
 * Gives each test its own engine and clears the game's statics on both sides of it, because they
 * outlive any one engine. Tests build named objects under a parent, add the component under test,
 * then step simulated frames and read labels back.
 */
#pragma once
// Small HUD scenes built in code: an engine with the game's components, and helpers for the objects the
// HUD finds by name.
#include <gtest/gtest.h>

#include <string>

#include "core/language.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"

namespace hud_test {

struct HudScene : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};

    HudScene() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
        ZORV::SetCurrentLanguage(ZORV::Language::English);
    }
    ~HudScene() override {
        // This body runs before the member eng is destroyed, so the statics are reset while the
        // engine still exists.
        ZORV::ResetGameStatics();
        ZORV::SetCurrentLanguage(ZORV::Language::English);
    }

    engine::GameObject* Obj(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = eng.world().CreateObject(name, parent);
        o->AddComponent<engine::RectTransform>();
        return o;
    }
    // An element with a "Text" child (and an "Image" child when asked).
    engine::GameObject* Item(const std::string& name, engine::GameObject* parent, bool image = false) {
        engine::GameObject* o = Obj(name, parent);
        Obj("Text", o)->AddComponent<engine::Text>();
        if (image) {
            Obj("Image", o)->AddComponent<engine::Image>();
        }
        return o;
    }
    engine::GameObject* ButtonItem(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* o = Item(name, parent);
        // The Image goes on the button's own object; Item is called without its image flag, so
        // there is no "Image" child.
        o->AddComponent<engine::Image>();
        o->AddComponent<engine::Button>();
        return o;
    }
    // A null object, absent child or child without Text yields "<missing>", so a test fails on a
    // comparison instead of crashing.
    static std::string TextOf(engine::GameObject* o, const char* child = "Text") {
        engine::GameObject* c = o ? o->Find(child) : nullptr;
        engine::Text* t = c ? c->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<missing>";
    }
    void Seconds(double s) {
        const double dt = eng.world().clock().SimulatedFrameTime();
        // The tolerance absorbs rounding in the sum: with dt 0.1 and s 1.0, ten steps reach
        // 0.9999999999999999, which would otherwise run an eleventh frame. A partial step rounds
        // up, so s 0.25 runs three.
        for (double t = 0; t < s - 1e-9; t += dt) {
            eng.Frame(dt);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng.Frame(eng.world().clock().SimulatedFrameTime());
        }
    }
};

} // namespace hud_test
