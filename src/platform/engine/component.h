#pragma once
// Components give objects behaviour. The world calls, in this order and always on the main thread:
//   Awake      once, when the object is first active in the hierarchy (at once for an active object)
//   OnEnable   every time the component becomes active and enabled
//   Start      once, before its first FixedUpdate or Update, at the start of the next pass
//   FixedUpdate every physics step, Update every frame, then routines resume, then LateUpdate
//   OnDisable  when it stops being active and enabled (deactivation, disabling, destruction)
//   OnDestroy  at the end of the frame in which its object or it was destroyed, if it had awoken
// Within one pass components run in creation order; a component enabled during a pass joins the next one.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

enum CallbackBits : uint32_t { kHasUpdate = 1, kHasFixedUpdate = 2, kHasLateUpdate = 4 };

class Component {
public:
    virtual ~Component();
    Component(const Component& o) : enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    const std::string& name() const { return owner_->name(); }
    Id id() const { return id_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_; }
    bool destroyed() const { return destroyed_; }

    virtual const char* TypeName() const = 0;
    // Field list for data files, copies and state hashes.
    virtual void VisitFields(FieldVisitor&) {}
    // After the fields were read from a file: repairs what no single field can judge (an empty list that
    // must hold one entry), telling each repair through `warn` as (field, what was done).
    using LoadWarning = void (*)(void* user, const char* field, const std::string& what);
    virtual void RepairLoaded(LoadWarning, void*) {}
    // A copy for instantiation; null when the type cannot be copied.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;

    // Routines owned by this component; they stop when it is disabled or destroyed.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    Id id_;
    uint64_t serial_ = 0;
    uint32_t callbacks_ = 0;
    uint32_t routineCount_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false; // between OnEnable and OnDisable
    bool destroyed_ = false;
    bool queuedStart_ = false;
};

template <class T> constexpr uint32_t CallbackMaskOf() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) {
        m |= kHasUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>) {
        m |= kHasFixedUpdate;
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>) {
        m |= kHasLateUpdate;
    }
    return m;
}

// Declares the type name and copy of a concrete component.
#define ZORV_COMPONENT(T)                                                                                   \
public:                                                                                                     \
    static constexpr const char* StaticTypeName() { return #T; }                                            \
    const char* TypeName() const override { return #T; }                                                    \
    std::unique_ptr<engine::Component> CloneComponent() const override {                                   \
        if constexpr (std::is_copy_constructible_v<T>) {                                                    \
            return std::make_unique<T>(*this);                                                              \
        } else {                                                                                            \
            return nullptr;                                                                                 \
        }                                                                                                   \
    }

template <class T> Ref<T>::Ref(const T* c) : id_(c ? c->id() : Id{}) {}
inline ObjectRef::ObjectRef(const GameObject* obj) : id_(obj ? obj->id() : Id{}) {}

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), CallbackMaskOf<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_) {
        if (!c->destroyed_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
        if (!c->destroyed_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    return out;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_ && !isTemplate_)) {
        return;
    }
    for (auto& c : components_) {
        if (!c->destroyed_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    for (auto* ch : children_) {
        ch->GetComponentsInChildren(out, includeInactive);
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (destroyed_ || (!includeInactive && !activeInHierarchy_ && !isTemplate_)) {
        return nullptr;
    }
    if (auto* t = GetComponent<T>()) {
        return t;
    }
    for (auto* ch : children_) {
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (auto* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

} // namespace engine
