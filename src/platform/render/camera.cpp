/*
 * Converts points between world space, a normalised viewport and screen pixels for perspective
 * cameras. Both directions build on the same pixel rectangle and half-angle tangent, so a change
 * to one must be mirrored in the other. Going to the screen divides by depth; coming back
 * multiplies by it.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/engine/world.h"

namespace engine {

int Screen::width = 1366;
int Screen::height = 768;
int Screen::safeInset = 0;

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClipPlane", nearClipPlane);
    v.Field("farClipPlane", farClipPlane);
    v.Field("rectX", rect.x);
    v.Field("rectY", rect.y);
    v.Field("rectWidth", rect.width);
    v.Field("rectHeight", rect.height);
    v.Field("depth", depth);
    v.Field("isMain", isMain);
    v.Field("backgroundColor", backgroundColor);
}

Rect Camera::pixelRect() const {
    return {rect.x * Screen::width, rect.y * Screen::height, rect.width * Screen::width,
            rect.height * Screen::height};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// The clamp keeps the tangent positive and finite: at 0 degrees the projection would divide by
// zero, and near 180 it would blow up.
static float TanHalf(float fov) {
    float f = std::clamp(fov, 1.0f, 179.0f);
    return std::tan(f * 0.5f * kDeg2Rad);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 v = transform().rotation().Inverse() * (world - transform().position());
    float t = TanHalf(fieldOfView);
    // A point in the camera's own plane has no projection, so the viewport centre stands in.
    // Behind the camera z is negative and the result is mirrored: check z before using x and y.
    if (std::fabs(v.z) < 1e-6f) {
        return {0.5f, 0.5f, v.z};
    }
    float nx = v.x / (v.z * t * aspect());
    float ny = v.y / (v.z * t);
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, v.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 vp = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Rect r = pixelRect();
    float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    float t = TanHalf(fieldOfView);
    // Built on the plane one unit ahead, then normalised, so distances along the ray are not
    // depths.
    Vec3 dir = transform().rotation() * Vec3{nx * t * aspect(), ny * t, 1.0f};
    return {transform().position(), dir.Normalized()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Rect r = pixelRect();
    float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    float t = TanHalf(fieldOfView);
    // Here screen.z is depth along the forward axis: at 60 degrees and depth 10 the top edge lies
    // about 5.77 up.
    Vec3 local{nx * t * aspect() * screen.z, ny * t * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) {
        return nullptr;
    }
    Camera* first = nullptr;
    for (Camera* c : w->FindAll<Camera>()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (c->isMain) {
            return c;
        }
        // Only a fallback: a later active camera marked main still wins.
        if (!first) {
            first = c;
        }
    }
    return first;
}

} // namespace engine
