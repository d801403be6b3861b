#include "platform/ui/ui_kinds.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "platform/ui/ui_widgets.h"

namespace engine {

namespace {

uint32_t Classify(const Component& c) {
    uint32_t k = 0;
    auto is = [&](auto* p, uint32_t bit) {
        if (p) {
            k |= bit;
        }
    };
    is(dynamic_cast<const RectTransform*>(&c), kUIRectTransform);
    is(dynamic_cast<const CanvasGroup*>(&c), kUICanvasGroup);
    is(dynamic_cast<const Selectable*>(&c), kUISelectable);
    is(dynamic_cast<const LayoutGroup*>(&c), kUILayoutGroup);
    is(dynamic_cast<const Graphic*>(&c), kUIGraphic);
    is(dynamic_cast<const Image*>(&c), kUIImage);
    is(dynamic_cast<const Text*>(&c), kUIText);
    is(dynamic_cast<const RawImage*>(&c), kUIRawImage);
    is(dynamic_cast<const Slider*>(&c), kUISlider);
    is(dynamic_cast<const InputField*>(&c), kUIInputField);
    return k;
}

} // namespace

uint32_t UIKindOf(const Component& c) {
    // Keyed by the type's identity: a type seen under two type_info objects only gets two entries. The
    // engine runs on one thread.
    static std::unordered_map<const std::type_info*, uint32_t> kinds;
    // A direct-mapped cache in front of the map: a scene has a few dozen component types.
    struct Slot {
        const std::type_info* type = nullptr;
        uint32_t kind = 0;
    };
    static Slot recent[256];
    const std::type_info* t = &typeid(c);
    Slot& slot = recent[(reinterpret_cast<uintptr_t>(t) >> 4) & 255];
    if (slot.type == t) {
        return slot.kind;
    }
    auto it = kinds.find(t);
    if (it == kinds.end()) {
        it = kinds.emplace(t, Classify(c)).first;
    }
    slot = {t, it->second};
    return it->second;
}

} // namespace engine
