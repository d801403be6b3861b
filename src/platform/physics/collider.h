#pragma once
// Collider components put their object into the physics queries on the object's layer.
#include "platform/engine/component.h"

namespace engine {

struct RayHit;

class Collider : public Component {
public:
    int proxy() const { return proxy_; }
    void OnEnable() override;
    void OnDisable() override;
    // Pushes the current world shape to the physics world.
    virtual void Sync() = 0;

protected:
    Collider() = default;
    Collider(const Collider& o) : Component(o) {}
    int proxy_ = -1;
    virtual int CreateProxy() = 0;
};

// A sphere around `center` (local), its radius scaled by the largest axis of the lossy scale.
class SphereCollider : public Collider {
    ZORV_COMPONENT(SphereCollider)
public:
    Vec3 center;
    float radius = 0.5f;
    void VisitFields(FieldVisitor& v) override;
    void Sync() override;
    Vec3 WorldCenter() const;
    float WorldRadius() const;

private:
    int CreateProxy() override;
};

// An oriented box of `size` (local, full extents) around `center`, turned with the object.
class BoxCollider : public Collider {
    ZORV_COMPONENT(BoxCollider)
public:
    Vec3 center;
    Vec3 size = Vec3::One();
    void VisitFields(FieldVisitor& v) override;
    void Sync() override;
    Vec3 WorldCenter() const;
    Vec3 WorldHalfExtents() const;

private:
    int CreateProxy() override;
};

} // namespace engine
