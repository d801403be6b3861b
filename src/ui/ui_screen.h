#pragma once
// The base of every panel that fades in and out. A panel starts invisible at its anchor; showing makes it
// take input, and the end of a fade-out deactivates it, which takes it out of input.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace engine {
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace ZORV {

class UIScreen : public engine::Component {
    ZORV_COMPONENT(UIScreen)
public:
    // Panels fade over this many real seconds unless a caller says otherwise.
    static constexpr float kFadeDuration = 0.25f;

    engine::ObjectRef thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasGroup; // added when the object has none

    // Derived panels that override these call them first.
    void Awake() override;
    void Start() override {}

    virtual void _Show(float duration = kFadeDuration) { _Show(false, duration); }
    virtual void _Hide(float duration = kFadeDuration) { _Hide(false, duration); }
    // Interactable and blocking input, then alpha 1 at once or a fade-in.
    void _Show(bool instant, float duration);
    // Alpha 0 and deactivated at once, or a fade-out; the input flags stay as they are.
    void _Hide(bool instant, float duration);
};

} // namespace ZORV
