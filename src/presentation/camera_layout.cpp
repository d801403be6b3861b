#include "presentation/camera_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"

namespace ZORV {

namespace {
constexpr float kHeightShare = 0.2f; // of the screen height
constexpr float kSideShare = 0.2f;   // kept free on each side for the HUD counters
constexpr float kSideMinPx = 240.0f; // the counters' width on a small screen
constexpr float kMarginPx = 8.0f;
constexpr float kPictureAspect = 4.0f / 3.0f;
constexpr float kFitMargin = 0.96f;
} // namespace

std::array<engine::Rect, 2> PictureInPictureRects(int width, int height) {
    const float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    const float side = std::max(kSideShare * w, std::min(kSideMinPx, 0.3f * w));
    const float room = std::max(0.0f, w - 2 * side - kMarginPx);
    float ph = kHeightShare * h;
    float pw = ph * kPictureAspect;
    if (2 * pw > room) {
        pw = room / 2;
        ph = pw / kPictureAspect;
    }
    const float top = h - kMarginPx - ph;
    const float left = w / 2 - kMarginPx / 2 - pw;
    const float right = w / 2 + kMarginPx / 2;
    return {engine::Rect{left / w, top / h, pw / w, ph / h},
            engine::Rect{right / w, top / h, pw / w, ph / h}};
}

float FitDistance(float fovDeg, float aspect, float pitchDeg, float halfWidth, float nearRow,
                  float restDistance) {
    const float t = std::tan(std::clamp(fovDeg, 1.0f, 179.0f) * 0.5f * engine::kDeg2Rad);
    if (!(aspect > 0) || !(t > 0)) {
        return restDistance;
    }
    // A point at the near row lies nearRow * cos(pitch) closer along the view than the pivot.
    const float needed =
        halfWidth / (t * aspect * kFitMargin) + nearRow * std::cos(pitchDeg * engine::kDeg2Rad);
    return std::max(restDistance, needed);
}

} // namespace ZORV
