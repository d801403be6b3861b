#pragma once
// Perspective cameras with viewports. Screen points are pixels with the origin at the bottom left; the
// third coordinate of a screen point is the distance in front of the camera.
#include "platform/engine/component.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
    Vec3 GetPoint(float d) const { return origin + direction * d; }
};

struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// The drawable size in pixels, set by the backend (1366 x 768 when headless).
struct Screen {
    static int width;
    static int height;
    // Pixels kept clear of widgets at both short edges (a phone's notch and rounded corners); 0 on a
    // desktop. The game's world still draws there.
    static int safeInset;
};

class Camera : public Component {
    ZORV_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect;                 // normalised viewport
    float depth = 0;           // cameras draw in rising depth
    bool isMain = false;       // preferred answer of main()
    Color backgroundColor{0.1f, 0.12f, 0.16f, 1};

    void VisitFields(FieldVisitor& v) override;

    Rect pixelRect() const;
    float aspect() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;

    // The first active camera marked main, else the first active camera in scene order.
    static Camera* main();
};

} // namespace engine
