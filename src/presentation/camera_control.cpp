/*
 * Moves a camera rig between the towers screen and the attack screen, and handles panning, zoom
 * and the fit to the window. The static calls act on the claimed instance; set_target_coord starts
 * a flight, and FlyAndZoom carries it on from Update. The position and field of view the game
 * reckons with (gamePos_, gameFov_) are kept apart from those on view, so the player's pans and
 * zoom do not change when callbacks come. Camera references are shared at file level and reset
 * when a rig claims the instance. Other layers connect through optional hooks.
 */
#include "presentation/camera_control.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "presentation/camera_layout.h"
#include "presentation/camera_shake.h"

namespace ZORV {

namespace {

using engine::Vec3;

engine::Ref<engine::Camera> mainCam, overlayCam, renderCam, renderCam2;
// Each missing camera is reported once per rig.
bool warnedMain = false, warnedOverlay = false, warnedRender = false, warnedRender2 = false;

constexpr float kArriveDistance = 0.05f;
constexpr float kFlyShare = 5; // a fifth of the remaining way each frame
constexpr float kFlyZoomStep = 1;
constexpr float kZoomStep = 2.5f;
constexpr float kDragEndFov = 44;

engine::Input* CurInput() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->input() : nullptr;
}

engine::Camera* FindCameraNamed(const char* name) {
    engine::World* w = engine::World::Current();
    if (!w) {
        return nullptr;
    }
    for (engine::Camera* c : w->FindAll<engine::Camera>(true)) {
        if (c->gameObject().name() == name) {
            return c;
        }
    }
    return nullptr;
}

// A missing camera is searched for again on each call, so one made later is still found.
engine::Camera* Cached(engine::Ref<engine::Camera>& slot, const char* name, bool& warned,
                       const char* warning) {
    if (engine::Camera* c = slot.get()) {
        return c;
    }
    engine::Camera* c = FindCameraNamed(name);
    if (c) {
        slot = engine::Ref<engine::Camera>(c);
    } else if (!warned) {
        warned = true;
        engine::LogWarning(warning);
    }
    return c;
}

bool EnemyMode() {
    // Without a hook the level counts as having an enemy map, which decides the pan limit in Start
    // and whether switch_map may leave the towers screen.
    return !CameraControlHooks::enemyMode || CameraControlHooks::enemyMode();
}

void Call(const std::function<void()>& f) {
    // Hooks are optional, and calling an empty std::function throws.
    if (f) {
        f();
    }
}

// A flight always has something to call on arrival: the flight ends by calling it.
CameraCallback OrNothing(CameraCallback cb) {
    // FlyAndZoom takes a non-empty callback as the sign that a flight is on. With an empty one
    // gamePos_ would stand still and camera_is_moving would stay true, so the view's flight would
    // not end either.
    return cb ? std::move(cb) : CameraCallback([] {});
}

} // namespace

void CameraControlHooks::Clear() {
    enemyMode = {};
    towerDragged = {};
    cardsInNormalPosition = {};
    stopCardDrag = {};
    showMapState = {};
    hideTowerPanel = {};
    hideMessage = {};
}

void CameraControl::VisitFields(engine::FieldVisitor& v) {
    v.Field("useTouchInput", useTouchInput);
    v.Field("enableZoom", enableZoom);
    v.Field("enableRotate", enableRotate);
    v.Field("scrollKey", scrollKey);
    v.Field("scrollCursorDrag", scrollCursorDrag);
    v.Field("scrollCursorOnEdge", scrollCursorOnEdge);
    v.Field("scrollCursorOnEdgeTH", scrollCursorOnEdgeTH);
    v.Field("avoidClipping", avoidClipping);
    v.Field("scrollSpeed", scrollSpeed);
    v.Field("zoomSpeed", zoomSpeed);
    v.Field("rotateSpeed", rotateSpeed);
    v.Field("enablePositionLimit", enablePositionLimit);
    v.Field("minPosX", minPosX);
    v.Field("maxPosX", maxPosX);
    v.Field("minPosZ", minPosZ);
    v.Field("maxPosZ", maxPosZ);
    v.Field("minZoomDistance", minZoomDistance);
    v.Field("maxZoomDistance", maxZoomDistance);
    v.Field("minRotateAngle", minRotateAngle);
    v.Field("maxRotateAngle", maxRotateAngle);
    v.Field("fitHalfWidth", fitHalfWidth);
    v.Field("fitNearRow", fitNearRow);
    v.Field("renderCamDistance", renderCamDistance);
    v.Field("is_towers_screen", is_towers_screen);
}

void CameraControl::Awake() {
    thisT = &transform();
    gamePos_ = thisT->position();
    gameObject().SetViewOnly(true);
    if (instance.Claim(this)) {
        mainCam = overlayCam = renderCam = renderCam2 = {};
        warnedMain = warnedOverlay = warnedRender = warnedRender2 = false;
    }
}

void CameraControl::OnDestroy() {
    instance.Release(this);
}

void CameraControl::ResetStatics() {
    instance = {};
    is_autozoom = false;
    is_need_to_stop_move_follow = false;
    mainCam = overlayCam = renderCam = renderCam2 = {};
    warnedMain = warnedOverlay = warnedRender = warnedRender2 = false;
}

void CameraControl::Start() {
    // A camera on the rig's own first child wins over the engine's main camera, which GetMainCam
    // uses only as a fallback.
    if (engine::GameObject* first = gameObject().child(0)) {
        if (engine::Camera* c = first->GetComponent<engine::Camera>()) {
            mainCam = engine::Ref<engine::Camera>(c);
        }
    }
    if (engine::Camera* c = GetMainCam()) {
        camT = &c->transform();
        currentZoom = camT->localPosition().z;
        // The unfitted offset, kept so that Refit scales from it each time; scaling the current
        // offset would add up over several resizes.
        restLocal_ = camT->localPosition();
        restDistance_ = restLocal_.Length();
    }
    if (!EnemyMode()) {
        // Without an enemy map the pan stops at -4, well short of the attack screen's targets
        // between -17.4 and -19.5.
        minPosZ = -4;
    }
    const Vec3 e = thisT->rotation().EulerAngles();
    yaw_ = e.y;
    // Brings the angle into a signed range: 350 becomes -10.
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
    firstPointer_ = CurInput() ? CurInput()->mousePosition() : engine::Vec2{};
    // These lookups fill the cached references. Refit below reads the render cameras from there
    // without searching, so the lookups have to come first.
    for (engine::Camera* c : {GetOverlayCamera(), GetRenderCam(), GetRenderCam2()}) {
        MarkViewOnly(c);
    }
    Refit();
}

void CameraControl::MarkViewOnly(engine::Camera* cam) {
    if (cam) {
        cam->gameObject().SetViewOnly(true);
    }
}

engine::Camera* CameraControl::GetMainCam() {
    if (engine::Camera* c = mainCam.get()) {
        return c;
    }
    engine::Camera* c = engine::Camera::main();
    if (c) {
        mainCam = engine::Ref<engine::Camera>(c);
    } else if (!warnedMain) {
        warnedMain = true;
        engine::LogWarning("Main camera not found");
    }
    return c;
}

engine::Camera* CameraControl::GetOverlayCamera() {
    return Cached(overlayCam, "OverlayCamera", warnedOverlay, "OverlayCamera  not found");
}

engine::Camera* CameraControl::GetRenderCam() {
    return Cached(renderCam, "RenderCam", warnedRender, "RenderCam  not found");
}

engine::Camera* CameraControl::GetRenderCam2() {
    return Cached(renderCam2, "RenderCam2", warnedRender2, "RenderCam  not found");
}

void CameraControl::disable_screen_scroll() {
    if (CameraControl* c = instance.get()) {
        c->scrollCursorDrag = false;
        c->dragScrolling = false;
    }
}

void CameraControl::enable_screen_scroll() {
    if (CameraControl* c = instance.get()) {
        c->scrollCursorDrag = true;
    }
}

bool CameraControl::IsCursorOnUI(int /*inputID*/) {
    const engine::Input* in = CurInput();
    return in && in->pointerOverUI();
}

// Takes the first step at once rather than at the next Update. If the game's position is already
// within 0.05 of the target, the callback runs before this returns. A call during a flight
// replaces the target, and the earlier callback is dropped uncalled.
void CameraControl::set_target_coord(float x, float y, float z, CameraCallback callback) {
    CameraControl* c = instance.get();
    if (!c) {
        return;
    }
    c->camera_is_moving = true;
    c->target_coord = Vec3{x, y, z};
    c->on_camera_reached_target = OrNothing(std::move(callback));
    c->viewTarget_ = c->target_coord;
    c->viewFlying_ = true;
    c->FlyAndZoom();
}

// With the check asked for and the screen already up, nothing happens: false comes back and the
// callback is not called.
bool CameraControl::move_to_towers_screen(bool is_need_to_check, CameraCallback callback) {
    CameraControl* c = instance.get();
    if (!c || (is_need_to_check && c->is_towers_screen)) {
        return false;
    }
    c->is_towers_screen = true;
    set_target_coord(0, 0, -1.5f, std::move(callback));
    if (CameraControlHooks::showMapState) {
        CameraControlHooks::showMapState(true);
    }
    Call(CameraControlHooks::hideTowerPanel);
    return true;
}

// The flag does more than guard: with it the flight goes to z -19.5, even in the tutorial; without
// it the target depends on tutorial mode, z -18.4 or -17.4.
bool CameraControl::move_to_attack_screen(bool is_need_to_check, CameraCallback callback) {
    CameraControl* c = instance.get();
    if (!c || (is_need_to_check && !c->is_towers_screen)) {
        return false;
    }
    c->is_towers_screen = false;
    if (is_need_to_check) {
        set_target_coord(0, 0, -19.5f, std::move(callback));
    } else if (GameControl::is_in_tutorial_mode) {
        set_target_coord(3.5f, 0, -18.4f, std::move(callback));
    } else {
        set_target_coord(0, 0, -17.4f, std::move(callback));
    }
    if (CameraControlHooks::showMapState) {
        CameraControlHooks::showMapState(false);
    }
    Call(CameraControlHooks::hideTowerPanel);
    Call(CameraControlHooks::hideMessage);
    return true;
}

bool CameraControl::switch_map() {
    CameraControl* c = instance.get();
    if (!c) {
        engine::LogInfo("switch_map: the scene has no camera rig");
        return false;
    }
    if (c->is_towers_screen && !EnemyMode()) {
        engine::LogInfo("switch_map: the level has no enemy map");
        return false;
    }
    return c->is_towers_screen ? move_to_attack_screen(false, {}) : move_to_towers_screen(false, {});
}

void CameraControl::PlaceRenderCam(engine::Camera* cam, Vec3 aim) {
    engine::Transform& t = cam->transform();
    // Backs off from the aim along the view direction with the rotation unchanged, so the aim
    // stays in the middle of the view. Facing (0, 0, 1) at distance 5, an aim of (2, 0, 3) puts
    // the camera at (2, 0, -2).
    t.SetPosition(aim - t.forward() * renderCamDistance);
}

void CameraControl::set_new_render_cam(Vec3 p) {
    CameraControl* c = instance.get();
    if (!c) {
        return;
    }
    // A missing render camera has been reported when it was looked for; the flight still goes.
    if (engine::Camera* cam = GetRenderCam()) {
        c->PlaceRenderCam(cam, p + Vec3{0, 0.3f, 0});
    }
    set_target_coord(p.x, p.y, p.z, {});
}

void CameraControl::set_new_render_cam2(Vec3 p) {
    CameraControl* c = instance.get();
    engine::Camera* cam = c ? GetRenderCam2() : nullptr;
    if (cam) {
        c->PlaceRenderCam(cam, p + Vec3{0, 0.15f, 0});
    }
}

void CameraControl::AimRenderCam(Vec3 aim) {
    CameraControl* c = instance.get();
    engine::Camera* cam = c ? GetRenderCam() : nullptr;
    if (cam) {
        c->PlaceRenderCam(cam, aim);
    }
}

bool CameraControl::is_need_zoomed_view() {
    const bool dragged = CameraControlHooks::towerDragged && CameraControlHooks::towerDragged();
    const CameraControl* c = instance.get();
    return dragged || (c && c->is_user_want_zoom) || is_autozoom;
}

bool CameraControl::IsInTowersMode() {
    const CameraControl* c = instance.get();
    return !c || c->is_towers_screen;
}

void CameraControl::Scroll(Vec3 delta) {
    if (CameraControl* c = instance.get()) {
        c->thisT->Translate(delta);
        c->Clamp();
    }
}

// On the towers screen the view may not go below kTowersScreenEdge, and LimitMaxZ keeps the attack
// screen from going above it. During a flight, which may cross that edge, both give the full
// range; otherwise a pan on the way would throw the rig to the edge.
float CameraControl::LimitMinZ() const {
    if (viewFlying_ || !is_towers_screen) {
        return minPosZ;
    }
    return std::max(minPosZ, kTowersScreenEdge);
}

float CameraControl::LimitMaxZ() const {
    if (viewFlying_ || is_towers_screen) {
        return maxPosZ;
    }
    return std::min(maxPosZ, kTowersScreenEdge);
}

void CameraControl::Clamp() {
    if (!enablePositionLimit) {
        return;
    }
    Vec3 p = thisT->position();
    // std::clamp needs a lower bound that is not above the upper one, so the upper is raised when
    // the limits are crossed: a minimum of 5 and a maximum of 3 pin x to 5.
    p.x = std::clamp(p.x, minPosX, std::max(minPosX, maxPosX));
    const float lo = LimitMinZ();
    p.z = std::clamp(p.z, lo, std::max(lo, LimitMaxZ()));
    thisT->SetPosition(p);
}

void CameraControl::Pan(float h, float v) {
    if (h == 0 && v == 0) {
        return;
    }
    const engine::Quat yaw = engine::Quat::Euler(0, yaw_, 0);
    // Unscaled time keeps the pan at the same speed while the game is slowed or paused: speed 10
    // over 0.02 s moves 0.2.
    const float k = scrollSpeed * float(engine::Time::unscaledDeltaTime());
    thisT->Translate(yaw * Vec3::Right() * (k * h) + yaw * Vec3::Forward() * (k * v));
    Clamp();
}

void CameraControl::Update() {
    Refit();
    if (CameraControlHooks::showMapState) {
        CameraControlHooks::showMapState(is_towers_screen);
    }
    if (const engine::Input* in = CurInput(); in && (useTouchInput || in->touchCount() > 0)) {
        TouchInput();
    } else {
        MouseInput();
    }
    if (!GetMainCam()) {
        return;
    }
    FlyAndZoom();
}

void CameraControl::SetFov(float fov) {
    if (engine::Camera* c = GetMainCam()) {
        c->fieldOfView = fov;
    }
    // Reads only the cached reference: this runs in each step of a zoom, and a search for a
    // missing overlay camera would go over the scene every time.
    if (engine::Camera* o = overlayCam.get()) {
        o->fieldOfView = fov;
    }
}

// Two flights run side by side. The game's flight starts where the last one ended, as if the player had
// never panned, and its arrival calls back: the frame of that call is the same in a window run and in
// its replay, which has no pans. The view's flight starts where the view is and only moves the rig.
// Likewise the zoom that ends a stale card drag follows the game's wish alone, not the player's zoom.
void CameraControl::FlyAndZoom() {
    const bool flying = bool(on_camera_reached_target);
    if (flying) {
        const Vec3 d = gamePos_ - target_coord;
        if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > kArriveDistance) {
            // The share is per call, not per second. From z -1.5 to -17.4 the first step covers
            // 15.9 / 5 = 3.18; after 26 steps about 0.048 is left, and the 27th call snaps to the
            // target.
            gamePos_ = gamePos_ - d * (1.0f / kFlyShare);
        } else {
            gamePos_ = target_coord;
            camera_is_moving = false;
            target_coord = Vec3{};
            // Cleared first: the callback may send the rig on its next flight.
            CameraCallback cb = std::move(on_camera_reached_target);
            on_camera_reached_target = nullptr;
            cb();
        }
    }
    // The view may come near the target before the game's flight arrives; it then stays in flight,
    // so the wide pan limits hold until both are done. Unlike gamePos_ it is not snapped and can
    // rest up to 0.05 off.
    if (viewFlying_) {
        const Vec3 d = thisT->position() - viewTarget_;
        if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > kArriveDistance) {
            thisT->Translate(d * (-1.0f / kFlyShare));
        } else if (!camera_is_moving) {
            viewFlying_ = false;
        }
    }
    const float step = flying ? kFlyZoomStep : kZoomStep;
    const float floor = is_autozoom ? kAutoZoomFloor : kZoomFloor;
    const bool dragged = CameraControlHooks::towerDragged && CameraControlHooks::towerDragged();
    if (dragged || is_autozoom) {
        // The test comes before the step, so the value can end below the floor by less than one
        // step.
        if (gameFov_ > floor) {
            gameFov_ -= step;
        }
    } else if (gameFov_ < kRestFov) {
        const float before = gameFov_;
        gameFov_ += step;
        const bool handsUp =
            !CameraControlHooks::cardsInNormalPosition || CameraControlHooks::cardsInNormalPosition();
        // Fires on the one step that passes 44 on the way back up, for instance from 43 to 45.5.
        if (!flying && before <= kDragEndFov && gameFov_ > kDragEndFov && !handsUp &&
            CameraControlHooks::stopCardDrag) {
            CameraControlHooks::stopCardDrag(false);
        }
    }
    engine::Camera* cam = GetMainCam();
    if (!cam) {
        return;
    }
    const float fov = cam->fieldOfView;
    if (is_need_zoomed_view()) {
        if (fov > floor) {
            SetFov(fov - step);
        }
    } else if (fov < kRestFov) {
        SetFov(fov + step);
    }
}

void CameraControl::Refit() {
    if (fitWidth_ == engine::Screen::width && fitHeight_ == engine::Screen::height) {
        return;
    }
    fitWidth_ = engine::Screen::width;
    fitHeight_ = engine::Screen::height;
    if (camT && restDistance_ > 0) {
        const float aspect = fitHeight_ > 0 ? float(fitWidth_) / float(fitHeight_) : 1.0f;
        // The angle below the horizon in degrees: a forward.y of -0.5 gives 30. The clamp keeps a
        // rounding error from taking asin out of its domain, which would give NaN.
        const float pitch = std::asin(std::clamp(-camT->forward().y, -1.0f, 1.0f)) * engine::kRad2Deg;
        const float d = FitDistance(kRestFov, aspect, pitch, fitHalfWidth, fitNearRow, restDistance_);
        // Slides the camera along the line of its rest offset: a rest distance of 20 and a fitted
        // one of 25 scale it by 1.25.
        const Vec3 fitted = restLocal_ * (d / restDistance_);
        camT->SetLocalPosition(fitted);
        if (CameraShake* s = camT->gameObject().GetComponent<CameraShake>()) {
            s->SetRestPosition(fitted);
        }
    }
    const std::array<engine::Rect, 2> pip = PictureInPictureRects(fitWidth_, fitHeight_);
    if (engine::Camera* c = renderCam.get()) {
        c->rect = pip[0];
    }
    if (engine::Camera* c = renderCam2.get()) {
        c->rect = pip[1];
    }
}

} // namespace ZORV
