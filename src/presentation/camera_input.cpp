/*
 * Turns one frame of touch or mouse state into pan amounts, new rig angles and a zoom wish. Pans
 * go through Pan, turns are set on the rig directly, and for zoom only is_user_want_zoom changes
 * here. Drags last over several frames: the press decides whether one may begin, lastMousePos then
 * follows the pointer, and the release ends it. Turning and panning share lastMousePos.
 */
#include <algorithm>

#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_events.h"
#include "presentation/camera_control.h"

// The rig's touch and mouse input: drags, keys and the screen edge pan, the secondary button turns, a
// pinch or the wheel zooms.
namespace ZORV {

namespace {

using engine::Vec3;

constexpr float kPinchThreshold = 10;
// Negative, so a drag has the opposite sign to the screen edge on that side: 20 pixels to the
// right make h = -2.
constexpr float kPanPerPixel = -0.1f;

engine::Input* CurInput() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->input() : nullptr;
}

} // namespace

void CameraControl::TouchInput() {
    const engine::Input* in = CurInput();
    if (!in) {
        return;
    }
    const int n = in->touchCount();
    // With two fingers down the pan is left out, so a pinch does not also drag the map.
    if (scrollCursorDrag && scrollSpeed != 0 && n != 2) {
        if (n >= 1) {
            const engine::Touch& t = in->GetTouch(0);
            const Vec3 pos{t.position.x, t.position.y, 0};
            if (t.phase == engine::TouchPhase::Began) {
                dragScrolling = !IsCursorOnUI(t.fingerId);
                lastMousePos = pos;
            } else if (dragScrolling) {
                mouseDeltaPos = pos - lastMousePos;
                lastMousePos = pos;
                Pan(kPanPerPixel * mouseDeltaPos.x, kPanPerPixel * mouseDeltaPos.y);
            }
            if (t.phase == engine::TouchPhase::Ended) {
                dragScrolling = false;
            }
        } else {
            dragScrolling = false;
        }
    }
    if (n == 2) {
        const engine::Touch& a = in->GetTouch(0);
        const engine::Touch& b = in->GetTouch(1);
        const float now = (a.position - b.position).Length();
        // Taking back each finger's own movement gives the earlier distance without storing it.
        // Spreading from 200 to 215 pixels makes m = -15 and asks for zoom; closing from 200 to
        // 195 makes m = 5, within the threshold, and keeps the earlier wish.
        const float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).Length();
        if (enableZoom && !GameControl::is_in_tutorial_mode) {
            const float m = before - now;
            if (m < -kPinchThreshold) {
                is_user_want_zoom = true;
            } else if (m > kPinchThreshold) {
                is_user_want_zoom = false;
            }
        }
    }
}

void CameraControl::MouseInput() {
    const engine::Input* in = CurInput();
    if (!in) {
        return;
    }
    const engine::Vec2 m2 = in->mousePosition();
    const Vec3 mouse{m2.x, m2.y, 0};
    if (!(m2 == firstPointer_) || in->GetMouseButtonDown(0) || in->GetMouseButtonDown(1)) {
        pointerSeen_ = true;
    }
    const bool onUI = IsCursorOnUI(-1);
    if (enableRotate) {
        if (in->GetMouseButtonDown(1) && !onUI) {
            dragRotating = true;
            lastMousePos = mouse;
        } else if (dragRotating && in->GetMouseButton(1)) {
            mouseDeltaPos = mouse - lastMousePos;
            lastMousePos = mouse;
            yaw_ += rotateSpeed * mouseDeltaPos.x;
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow. With the default limits and speed, a rise of 10 pixels
            // takes pitch 45 to 35, and a rise of 40 stops at 10.
            pitch_ = std::clamp(pitch_ - rotateSpeed * mouseDeltaPos.y, minRotateAngle,
                                std::max(minRotateAngle, maxRotateAngle));
            thisT->SetRotation(engine::Quat::Euler(pitch_, yaw_, 0));
        }
        if (!in->GetMouseButton(1)) {
            dragRotating = false;
        }
    }
    // The wheel zooms like a pinch: away from the player narrows the view.
    if (enableZoom && !GameControl::is_in_tutorial_mode && !onUI && in->scrollDelta() != 0) {
        is_user_want_zoom = in->scrollDelta() > 0;
    }
    // Turning and zooming are done by now, so they work even with panning switched off.
    if (!(scrollKey || scrollCursorDrag || scrollCursorOnEdge) || scrollSpeed == 0) {
        return;
    }
    float h = 0, v = 0;
    const engine::UIEventSystem* ui = engine::UIEventSystem::Current();
    if (scrollKey && !(ui && ui->focused())) {
        h = in->GetAxis("Horizontal");
        v = in->GetAxis("Vertical");
    }
    if (scrollCursorDrag) {
        const bool dragged = CameraControlHooks::towerDragged && CameraControlHooks::towerDragged();
        if (in->GetMouseButtonDown(0)) {
            dragScrolling = !onUI && !dragged;
            lastMousePos = mouse;
        } else if (dragScrolling && in->GetMouseButton(0)) {
            mouseDeltaPos = mouse - lastMousePos;
            lastMousePos = mouse;
            // A drag replaces the key values instead of adding to them, and the edge test below
            // overrides both, axis by axis.
            h = kPanPerPixel * mouseDeltaPos.x;
            v = kPanPerPixel * mouseDeltaPos.y;
        }
        if (!in->GetMouseButton(0)) {
            dragScrolling = false;
        }
    } else {
        dragScrolling = false;
    }
    // Only a pointer the player has moved counts: a window that never saw the mouse, or a headless run,
    // keeps the pointer at its start, which may be a corner.
    if (scrollCursorOnEdge && pointerSeen_ && in->focused()) {
        const float th = scrollCursorOnEdgeTH;
        const float w = float(engine::Screen::width), hh = float(engine::Screen::height);
        // On a screen 1920 pixels wide with a band of 10, x from 1910 up gives 1 and x up to 10
        // gives -1.
        if (m2.x >= w - th) {
            h = 1;
        } else if (m2.x <= th) {
            h = -1;
        }
        if (m2.y >= hh - th) {
            v = 1;
        } else if (m2.y <= th) {
            v = -1;
        }
    }
    Pan(h, v);
}

} // namespace ZORV
