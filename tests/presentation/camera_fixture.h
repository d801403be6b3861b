/*
 * Builds a small world with a camera rig and drives it frame by frame for the camera tests. A test
 * sets its hooks, calls MakeRig, queues input through the helpers and then runs frames, since
 * queued input has its effect when a frame runs. The control and its hooks live in static state
 * shared between tests, so they are reset before and after each one.
 */
#pragma once
// A camera rig as the level scene has it: the rig pitched over its pivot, the main camera standing back
// along the view with the shake on it, and optionally the picture-in-picture cameras.
#include <gtest/gtest.h>

#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "presentation/camera_control.h"
#include "presentation/camera_shake.h"

namespace zorv_test {

struct CameraRigTest : ::testing::Test {
    static constexpr double kFrame = 1.0 / 60;

    CameraRigTest() {
        ZORV::CameraControl::ResetStatics();
        ZORV::CameraControlHooks::Clear();
        ZORV::GameControl::ResetStatics();
        engine::Screen::width = 1366;
        engine::Screen::height = 768;
    }
    // Hooks set by a test may refer to locals of its body, which are gone by now, so they are
    // cleared before the engine is destroyed.
    ~CameraRigTest() override {
        ZORV::CameraControl::ResetStatics();
        ZORV::CameraControlHooks::Clear();
        engine::Screen::width = 1366;
        engine::Screen::height = 768;
    }

    // Builds the rig and runs one frame so that it has started.
    void MakeRig(bool withPictures = false) {
        engine::World& w = eng.world();
        rig = w.CreateObject("CameraRig");
        rig->transform().SetRotation(engine::Quat::Euler(57, 0, 0));
        engine::GameObject* camObj = w.CreateObject("Main Camera");
        camObj->SetParent(rig, false);
        // Negative z in the rig's own space puts the camera 21.46 behind the pivot, along the
        // pitched view.
        camObj->transform().SetLocalPosition({0, 0, -21.46f});
        cam = camObj->AddComponent<engine::Camera>();
        cam->isMain = true;
        cam->fieldOfView = 45;
        shake = camObj->AddComponent<ZORV::CameraShake>();
        if (withPictures) {
            for (const char* n : {"RenderCam", "RenderCam2"}) {
                engine::GameObject* o = w.CreateObject(n);
                o->transform().SetRotation(engine::Quat::Euler(50, 0, 0));
                o->AddComponent<engine::Camera>()->depth = 1;
            }
        }
        rc = rig->AddComponent<ZORV::CameraControl>();
        Frame();
    }
    // The step is real time; a test changes the game speed separately through the time scale.
    void Frame() { eng.Frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    engine::Vec3 RigPos() const { return rig->transform().position(); }

    void MouseMove(float x, float y) {
        engine::InputEvent e;
        e.type = engine::InputEventType::PointerMove;
        e.pos = {x, y};
        eng.QueueInput(e);
    }
    void MouseButton(bool down, float x, float y, int button = 0) {
        engine::InputEvent e;
        e.type = down ? engine::InputEventType::PointerDown : engine::InputEventType::PointerUp;
        e.pos = {x, y};
        e.button = button;
        eng.QueueInput(e);
    }
    void Key(engine::Key k, bool down) {
        engine::InputEvent e;
        e.type = down ? engine::InputEventType::KeyDown : engine::InputEventType::KeyUp;
        e.key = k;
        eng.QueueInput(e);
    }
    void Wheel(float amount) {
        engine::InputEvent e;
        e.type = engine::InputEventType::Scroll;
        e.scroll = amount;
        eng.QueueInput(e);
    }
    void Touch(engine::InputEventType type, int finger, float x, float y) {
        engine::InputEvent e;
        e.type = type;
        e.finger = finger;
        e.pos = {x, y};
        eng.QueueInput(e);
    }

    engine::Engine eng;
    // These point to objects in the engine's world. They are null until MakeRig has run, so RigPos
    // and Frame-driven checks on them come after it.
    engine::GameObject* rig = nullptr;
    engine::Camera* cam = nullptr;
    ZORV::CameraShake* shake = nullptr;
    ZORV::CameraControl* rc = nullptr;
};

} // namespace zorv_test
