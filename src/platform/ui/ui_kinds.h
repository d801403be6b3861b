#pragma once
// What a component is to the widget passes (layout, drawing, pointer targets), worked out once per concrete
// type. The passes look at every component of every widget each frame; asking each one with dynamic_cast
// cost more than the passes themselves.
#include <cstdint>

#include "platform/engine/object.h"

namespace engine {

enum UIKind : uint32_t {
    kUIRectTransform = 1u << 0,
    kUICanvasGroup = 1u << 1,
    kUISelectable = 1u << 2,
    kUILayoutGroup = 1u << 3,
    kUIGraphic = 1u << 4,
    kUIImage = 1u << 5,
    kUIText = 1u << 6,
    kUIRawImage = 1u << 7,
    kUISlider = 1u << 8,
    kUIInputField = 1u << 9,
};

// The UIKind bits of `c`'s concrete type (0 for a component that is none of them).
uint32_t UIKindOf(const Component& c);

// The first live component of `obj` with the kind bit `kind`, as T (T must be the class `kind` names or
// one of its bases).
template <class T> T* FirstOfKind(const GameObject& obj, uint32_t kind) {
    for (const auto& comp : obj.components()) {
        if (!comp->destroyed() && (UIKindOf(*comp) & kind)) {
            return static_cast<T*>(comp.get());
        }
    }
    return nullptr;
}

} // namespace engine
