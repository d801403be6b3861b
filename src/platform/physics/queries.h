#pragma once
// Physics queries for game code, against the current world's colliders.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

class GameObject;

struct Hit {
    GameObject* object = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

namespace Physics {
// Nearest collider on a layer of `layerMask` along the ray.
bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, Hit* hit);
// Objects whose colliders touch the sphere, each once, in a stable order. `out` is cleared first.
void OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<GameObject*>& out);
std::vector<GameObject*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask);
// True when a collider on `layerMask` blocks the segment from `a` to `b`.
bool Linecast(Vec3 a, Vec3 b, uint32_t layerMask);
} // namespace Physics

} // namespace engine
