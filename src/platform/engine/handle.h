#pragma once
// Liveness-checked references. Objects and components are addressed by slot index and generation, so a
// reference to something destroyed (or to a pooled object's previous life) reads as null instead of dangling.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GameObject;
class Component;

struct Id {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live slot
    constexpr bool operator==(const Id&) const = default;
    constexpr explicit operator bool() const { return gen != 0; }
    constexpr uint64_t Pack() const { return (uint64_t(index) << 32) | gen; }
    static constexpr Id Unpack(uint64_t v) { return {uint32_t(v >> 32), uint32_t(v)}; }
};

// Generations come from one counter for the whole process, so a handle kept from an earlier world (a
// previous test, a torn-down engine) never matches a slot of a later one.
uint32_t NextGeneration();

GameObject* ResolveObject(Id id);
Component* ResolveComponent(Id id);

// A reference to a scene object. Reads null once the object is destroyed.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const GameObject* obj);
    GameObject* get() const { return ResolveObject(id_); }
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    Id id() const { return id_; }
    static ObjectRef FromId(Id id) {
        ObjectRef r;
        r.id_ = id;
        return r;
    }

private:
    Id id_;
};

// A reference to a component of type T (or a subclass). Reads null once the component or its object is gone.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* c);
    template <class U> Ref(const Ref<U>& o) : id_(o.id()) { static_assert(std::is_base_of_v<T, U>); }
    T* get() const { return static_cast<T*>(ResolveComponent(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    Id id() const { return id_; }
    static Ref FromId(Id id) {
        Ref r;
        r.id_ = id;
        return r;
    }

private:
    Id id_;
};

// The components of `list` that still exist, in list order, written into `out` (whose storage is reused).
template <class T> void LiveComponents(const std::vector<Ref<T>>& list, std::vector<T*>& out) {
    out.clear();
    out.reserve(list.size());
    for (const Ref<T>& r : list) {
        if (T* c = r.get()) {
            out.push_back(c);
        }
    }
}
template <class T> std::vector<T*> LiveComponents(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    LiveComponents(list, out);
    return out;
}

} // namespace engine

template <> struct std::hash<engine::Id> {
    size_t operator()(const engine::Id& id) const noexcept { return std::hash<uint64_t>{}(id.Pack()); }
};
