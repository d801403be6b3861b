#pragma once
// The camera rig: pans the view over both maps by drag, keys and screen edge, turns with the secondary
// button, flies to points it is sent to, zooms in while a tower is dragged or the player pinches or turns
// the wheel, and places the overlay and picture-in-picture cameras. Everything here is view only: the
// rig and its cameras stay out of the state hash, and the one thing the game reads from it, which map is
// on view, changes only through a map switch.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/singleton.h"
#include "platform/render/camera.h"

namespace ZORV {

using CameraCallback = std::function<void()>;

// What the rig needs from parts of the game above it. An empty hook gives the answer noted beside it.
struct CameraControlHooks {
    CameraControlHooks() = delete;
    static inline std::function<bool()> enemyMode;                     // the scene has an enemy side; true
    static inline std::function<bool()> towerDragged;                  // a tower is being dragged; false
    static inline std::function<bool()> cardsInNormalPosition;         // the card hands are up; true
    static inline std::function<void(bool success)> stopCardDrag;      // ends the card drag; nothing
    static inline std::function<void(bool towersScreen)> showMapState; // the HUD, every frame; nothing
    static inline std::function<void()> hideTowerPanel;                // nothing
    static inline std::function<void()> hideMessage;                   // nothing
    static void Clear();
};

class CameraControl : public engine::Component {
    ZORV_COMPONENT(CameraControl)
public:
    // Scene values.
    bool useTouchInput = false;
    bool enableZoom = true;
    bool enableRotate = true;
    bool scrollKey = true;
    bool scrollCursorDrag = true;
    bool scrollCursorOnEdge = true;
    float scrollCursorOnEdgeTH = 10;
    bool avoidClipping = false; // kept for the scene format
    float scrollSpeed = 5;
    float zoomSpeed = 5; // kept for the scene format
    float rotateSpeed = 1;
    bool enablePositionLimit = true;
    float minPosX = -10, maxPosX = 10, minPosZ = -10, maxPosZ = 10;
    float minZoomDistance = 8, maxZoomDistance = 30; // kept for the scene format
    float minRotateAngle = 10, maxRotateAngle = 89;
    // The main camera backs off from the rig until this half-width of the map fits across the screen at
    // rest zoom, seen at the row `fitNearRow` in front of the rig (the nearest row that must stay in view).
    float fitHalfWidth = 15;
    float fitNearRow = 4;
    // How far the render cameras stand from the point they are aimed at, along their own view.
    float renderCamDistance = 6;

    // Running state.
    float currentZoom = 0;
    engine::Vec3 lastMousePos;
    engine::Vec3 mouseDeltaPos;
    bool dragRotating = false;
    bool dragScrolling = false;
    bool is_user_want_zoom = false;
    engine::Vec3 target_coord;
    CameraCallback on_camera_reached_target;
    bool camera_is_moving = false;
    // The map the player chose: true for the own map. Only a map switch changes it.
    bool is_towers_screen = true;

    static inline engine::Singleton<CameraControl> instance;
    static inline bool is_autozoom = false;
    static inline bool is_need_to_stop_move_follow = false;

    // The view counts as the own map's while the rig's z is above this; pans stay on their map's side.
    static constexpr float kTowersScreenEdge = -9;
    static constexpr float kRestFov = 45;
    static constexpr float kZoomFloor = 35;
    static constexpr float kAutoZoomFloor = 18;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static engine::Camera* GetMainCam();
    static engine::Camera* GetOverlayCamera();
    static engine::Camera* GetRenderCam();
    static engine::Camera* GetRenderCam2();

    static void disable_screen_scroll();
    static void enable_screen_scroll();
    static bool IsCursorOnUI(int inputID);

    static void set_target_coord(float x, float y, float z, CameraCallback callback);
    static bool move_to_towers_screen(bool is_need_to_check, CameraCallback callback);
    static bool move_to_attack_screen(bool is_need_to_check, CameraCallback callback);
    // The other map than the one on view; what the player's map switch does.
    static bool switch_map();
    static void set_new_render_cam(engine::Vec3 p);
    static void set_new_render_cam2(engine::Vec3 p);
    // The render camera alone, aimed at `aim` (a dragged tower's spot, every frame of the drag).
    static void AimRenderCam(engine::Vec3 aim);
    static bool is_need_zoomed_view();
    // The player's own map is on view; true without a rig.
    static bool IsInTowersMode();
    // Moves the rig by `delta` and clamps it, as a pan does.
    static void Scroll(engine::Vec3 delta);
    static void ResetStatics();

    // The rig's limits for z on the map on view (both maps' while flying).
    float LimitMinZ() const;
    float LimitMaxZ() const;

private:
    void TouchInput();
    void MouseInput();
    void Pan(float h, float v);
    void Clamp();
    void FlyAndZoom();
    void SetFov(float fov);
    void Refit();
    void PlaceRenderCam(engine::Camera* cam, engine::Vec3 aim);
    void MarkViewOnly(engine::Camera* cam);

    engine::Transform* thisT = nullptr;
    engine::Transform* camT = nullptr;
    float yaw_ = 0, pitch_ = 0;
    engine::Vec3 restLocal_; // the main camera's authored place, before any fit
    float restDistance_ = 0;
    int fitWidth_ = 0, fitHeight_ = 0;
    engine::Vec3 gamePos_;    // where the game's flight is, which no pan moves
    engine::Vec3 viewTarget_; // where the view flies
    bool viewFlying_ = false;
    float gameFov_ = kRestFov; // the zoom the game asks for, without the player's own
    engine::Vec2 firstPointer_;
    bool pointerSeen_ = false;
};

} // namespace ZORV
