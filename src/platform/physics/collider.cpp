/*
 * Mirrors live colliders as proxies in the physics world and answers ray, line and overlap queries
 * in terms of game objects. Enabling a collider creates its proxy and disabling removes it.
 * Changes in between only queue the object through QueueColliderSync, and the next query calls
 * SyncPhysics to move the proxies. Each proxy carries the packed id of its object, which Raycast
 * and OverlapSphere turn back into a pointer.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"
#include "platform/physics/queries.h"
#include "platform/engine/world.h"

namespace engine {

void Collider::OnEnable() {
    proxy_ = CreateProxy();
    gameObject().colliders_.push_back(this);
}

void Collider::OnDisable() {
    // A negative proxy_ means there is no proxy, which is also what Sync tests.
    if (proxy_ >= 0) {
        gameObject().world().physics().Destroy(proxy_);
        proxy_ = -1;
    }
    auto& list = gameObject().colliders_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    v.Field("center", center);
    v.Field("radius", radius);
}

Vec3 SphereCollider::WorldCenter() const {
    return transform().TransformPoint(center);
}

// A sphere stays a sphere, so the largest absolute axis scale counts: radius 0.5 under scale (2,
// -3, 1) gives 1.5. A negative radius counts as 0.
float SphereCollider::WorldRadius() const {
    Vec3 s = transform().lossyScale();
    return std::max(0.0f, radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

int SphereCollider::CreateProxy() {
    return gameObject().world().physics().CreateSphere(WorldCenter(), WorldRadius(), gameObject().layer(),
                                                       gameObject().id().Pack());
}

void SphereCollider::Sync() {
    if (proxy_ >= 0) {
        auto& p = gameObject().world().physics();
        p.MoveSphere(proxy_, WorldCenter(), WorldRadius());
        p.SetLayer(proxy_, gameObject().layer());
    }
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    v.Field("center", center);
    v.Field("size", size);
}

Vec3 BoxCollider::WorldCenter() const {
    return transform().TransformPoint(center);
}

// Halved size along the box's own axes, since rotation is passed separately. Mirrored scale is
// made positive: size 2 under scale -3 gives 3.
Vec3 BoxCollider::WorldHalfExtents() const {
    Vec3 s = transform().lossyScale();
    return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, std::fabs(size.z * s.z) * 0.5f};
}

int BoxCollider::CreateProxy() {
    return gameObject().world().physics().CreateBox(WorldCenter(), WorldHalfExtents(), transform().rotation(),
                                                    gameObject().layer(), gameObject().id().Pack());
}

void BoxCollider::Sync() {
    if (proxy_ >= 0) {
        auto& p = gameObject().world().physics();
        p.MoveBox(proxy_, WorldCenter(), WorldHalfExtents(), transform().rotation());
        p.SetLayer(proxy_, gameObject().layer());
    }
}

// ---- world side ----

void World::QueueColliderSync(GameObject* obj) {
    // The flag keeps an object in the list once, however often it moves between two queries.
    if (!obj->colliderQueued_) {
        obj->colliderQueued_ = true;
        colliderDirty_.push_back(obj);
    }
}

void World::SyncPhysics() {
    for (GameObject* o : colliderDirty_) {
        // Cleared for destroyed objects too, because the flag must match membership in the list
        // emptied below.
        o->colliderQueued_ = false;
        if (o->destroyed_) {
            continue;
        }
        for (Collider* col : o->colliders_) {
            col->Sync();
        }
    }
    colliderDirty_.clear();
}

namespace Physics {

static World* W() {
    return World::Current();
}

bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, Hit* hit) {
    World* w = W();
    if (!w) {
        return false;
    }
    w->SyncPhysics();
    RayHit rh;
    if (!w->physics().Raycast(origin, dir, maxDistance, layerMask, &rh)) {
        return false;
    }
    // A hit whose object no longer resolves counts as no hit, and `hit` is then left unwritten.
    // Callers who need only the yes or no may pass null.
    GameObject* obj = w->Get(Id::Unpack(rh.user));
    if (!obj) {
        return false;
    }
    if (hit) {
        *hit = {obj, rh.point, rh.normal, rh.distance};
    }
    return true;
}

void OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<GameObject*>& out) {
    // Cleared before the world check, so the caller never sees results of an earlier query.
    out.clear();
    World* w = W();
    if (!w) {
        return;
    }
    w->SyncPhysics();
    // Kept between calls to reuse its memory; each thread has its own.
    thread_local std::vector<uint64_t> users;
    users.clear();
    w->physics().OverlapSphere(center, radius, layerMask, users);
    for (uint64_t u : users) {
        GameObject* obj = w->Get(Id::Unpack(u));
        // An object with two colliders is reported once.
        if (obj && std::find(out.begin(), out.end(), obj) == out.end()) {
            out.push_back(obj);
        }
    }
}

std::vector<GameObject*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask) {
    std::vector<GameObject*> out;
    OverlapSphere(center, radius, layerMask, out);
    return out;
}

bool Linecast(Vec3 a, Vec3 b, uint32_t layerMask) {
    World* w = W();
    if (!w) {
        return false;
    }
    w->SyncPhysics();
    // The physics answer is returned as it is, with no lookup of the object behind it.
    return w->physics().Linecast(a, b, layerMask);
}

} // namespace Physics
} // namespace engine
