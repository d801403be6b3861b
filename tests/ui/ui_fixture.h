#pragma once
// A headless engine with one screen-space canvas at the reference size, frames of a fixed real time, and
// pointer input, for the panel tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"

namespace ui_test {

class UiTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    explicit UiTest(engine::EngineOptions options = {}) : eng(std::move(options)) {}
    engine::Engine eng;
    engine::GameObject* canvasObj = nullptr;

    void SetUp() override {
        saved_ = {engine::Screen::width, engine::Screen::height};
        engine::Screen::width = 1366;
        engine::Screen::height = 768;
        canvasObj = eng.world().CreateObject("Canvas");
        canvasObj->AddComponent<engine::Canvas>();
        canvasObj->AddComponent<engine::RectTransform>();
    }
    void TearDown() override {
        engine::Screen::width = saved_.first;
        engine::Screen::height = saved_.second;
    }

    // A widget with its lower-left corner at (x, y) pixels of its parent (the canvas by default).
    engine::GameObject* Widget(const std::string& name, engine::Rect r, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = eng.world().CreateObject(name, parent ? parent : canvasObj);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    engine::GameObject* Box(const std::string& name, engine::Rect r, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = Widget(name, r, parent);
        o->AddComponent<engine::Image>();
        return o;
    }

    virtual void Frame() { eng.Frame(kFrame); }
    // Frames until `seconds` of real time have gone by.
    void RunReal(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            Frame();
        }
    }
    void Send(engine::InputEventType type, engine::Vec2 pos) {
        engine::InputEvent e;
        e.type = type;
        e.pos = pos;
        eng.QueueInput(e);
    }
    void Move(engine::Vec2 p) {
        Send(engine::InputEventType::PointerMove, p);
        Frame();
    }
    void Click(engine::Vec2 p) {
        Send(engine::InputEventType::PointerDown, p);
        Frame();
        Send(engine::InputEventType::PointerUp, p);
        Frame();
    }

private:
    std::pair<int, int> saved_;
};

} // namespace ui_test
