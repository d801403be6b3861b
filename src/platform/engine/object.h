#pragma once
// Scene objects: a name, a place in the hierarchy, an active flag, a layer, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace engine {

class World;
class Component;
class Collider;

// Position, rotation and scale relative to the parent, with the world values cached until something moves.
class Transform {
public:
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    Vec3 position() const {
        if (dirty_) {
            Refresh();
        }
        return worldPos_;
    }
    Quat rotation() const;
    // Component-wise product of the scales up to the root (lossy under rotation, as callers expect).
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about a world axis through the object's own position.
    void RotateWorld(Vec3 axis, float degrees) { SetRotation(Quat::AngleAxis(degrees, axis) * rotation()); }
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3::Up());

    GameObject& gameObject() const { return *owner_; }
    // Counts every change of this transform's world placement; lets caches tell whether to refresh.
    uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void Refresh() const;

    GameObject* owner_ = nullptr;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_ = Vec3::One();
    mutable Vec3 worldPos_;
    mutable Quat worldRot_;
    mutable Vec3 worldScale_ = Vec3::One();
    mutable bool dirty_ = true;
    uint32_t version_ = 0;
};

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Id id() const { return id_; }
    ObjectRef ref() const { return ObjectRef(this); }
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Presentation only (sound sources, passing effects): left out of the state hash with its children,
    // so how the game sounds and flashes never tells two runs of the same play apart.
    bool viewOnly = false;
    void SetActive(bool active);
    // True once Destroy was called; the object then no longer takes part in anything.
    bool destroyed() const { return destroyed_; }
    // Templates (prefabs) are never active and never found by scene searches.
    bool isTemplate() const { return isTemplate_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // `worldPositionStays` keeps the world placement, as when the player drags something under a new parent.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // A direct child by exact name, or a relative path "a/b/c" of direct children; inactive ones included.
    GameObject* Find(std::string_view path) const;
    std::string Path() const;

    template <class T, class... Args> T* AddComponent(Args&&... args);
    // For components made by name from data; `callbackMask` says which per-frame callbacks it overrides.
    Component* AddComponent(std::unique_ptr<Component> c, uint32_t callbackMask) {
        return Attach(std::move(c), callbackMask);
    }
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* GetComponentByType(std::string_view typeName) const;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend class Collider;
    GameObject() = default;
    Component* Attach(std::unique_ptr<Component> c, uint32_t callbackMask);
    void UpdateActiveInHierarchy();
    void MarkSubtreeDirty();

    // The placement and the flags a moving object's every step reads come first, together.
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool isTemplate_ = false;
    bool colliderQueued_ = false;
    GameObject* parent_ = nullptr;
    std::vector<Collider*> colliders_; // enabled colliders, in the order they were enabled
    std::vector<GameObject*> children_;
    World* world_ = nullptr;
    Id id_;
    std::string name_;
    int layer_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine

// Components complete the picture; most users of objects need them.
#include "platform/engine/component.h"
