#pragma once
// Screen-shape rules of the camera set-up: where the picture-in-picture views go and how far the main
// camera must stand back so that the map fits across a narrow screen.
#include <array>

#include "platform/render/camera.h"

namespace ZORV {

// The two picture-in-picture viewports (normalised) on a screen of `width` x `height` pixels: side by side
// at the top centre, between the HUD's counter columns, over the far ground where neither map has its base
// or path ends. Both keep a 4:3 picture.
std::array<engine::Rect, 2> PictureInPictureRects(int width, int height);

// The distance from its pivot a camera pitched `pitchDeg` down, with vertical field of view `fovDeg`, needs
// on a screen of `aspect` so that points `halfWidth` to either side of the pivot, at `nearRow` in front of
// it (towards the camera), stay inside the screen with a small margin; never less than `restDistance`.
float FitDistance(float fovDeg, float aspect, float pitchDeg, float halfWidth, float nearRow,
                  float restDistance);

} // namespace ZORV
