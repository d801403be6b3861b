#pragma once
// The class-wide `instance` of a once-per-scene component. It is a handle, so it reads null as soon as the
// component is destroyed (a scene reload included), and a new component can take the place at once.
//     static engine::Singleton<SpawnManager> instance;   // in the class
//     void Awake() override { instance.Claim(this); }    // becomes instance unless a live one exists
#include "platform/engine/handle.h"

namespace engine {

template <class T> class Singleton {
public:
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }
    bool operator==(std::nullptr_t) const { return ref_.get() == nullptr; }
    bool operator==(const T* p) const { return ref_.get() == p; }
    // Takes the place when nobody alive holds it; returns whether `self` is now the instance.
    bool Claim(T* self) {
        if (T* cur = ref_.get(); cur && cur != self) {
            return false;
        }
        ref_ = Ref<T>(self);
        return true;
    }
    void Set(T* self) { ref_ = Ref<T>(self); }
    // Lets go only when `self` is the holder, so a late OnDestroy of an old copy clears nothing new.
    void Release(const T* self) {
        if (ref_.get() == self) {
            ref_ = nullptr;
        }
    }

private:
    Ref<T> ref_;
};

} // namespace engine
