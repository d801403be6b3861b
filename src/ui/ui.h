#pragma once
// Static helpers of the in-game panels: fades and real-time waits that run on one hidden host object
// ("UI_Utility"), so they keep going while the panel that asked is inactive; clones of widgets; corners;
// pixel-to-reference-canvas scale.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/singleton.h"

namespace engine {
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace ZORV {

class UIObject;
class UIButton;

class UI : public engine::Component {
    ZORV_COMPONENT(UI)
public:
    UI() = default;
    // A copy of the host would share no fades; it starts empty.
    UI(const UI& o) : engine::Component(o) {}

    static inline engine::Singleton<UI> instance;
    // Width of the reference canvas when no input-mode controller says otherwise.
    static constexpr float kReferenceWidth = 1366;

    void Awake() override;
    void OnDestroy() override;

    // Makes the host "UI_Utility" when there is none alive.
    static void Init();
    // Reference-canvas units per screen pixel.
    static float GetScaleFactor();
    // Whether the pointer (-1 the mouse, 0 the first finger) is over a widget.
    static bool IsCursorOnUI(int inputID);
    // A copy of `srcObj` under the same parent, named `name` ("" keeps the source's), at the source's local
    // position plus `posOffset`, with the source's local scale.
    static engine::GameObject* Clone(engine::GameObject* srcObj, const std::string& name = "",
                                     engine::Vec3 posOffset = {});
    // World corner of a rectangle: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    static engine::Vec3 GetCorner(const engine::RectTransform* rectT, int corner);
    // Index of the first item wrapping `uiObj`; 0 when none does (callers pass listed objects only).
    static int GetItemIndex(const engine::GameObject* uiObj, const std::vector<UIObject>& list);
    static int GetItemIndex(const engine::GameObject* uiObj, const std::vector<UIButton>& list);
    // Resumes after `time` seconds of real time, whatever the time scale.
    static engine::Routine WaitForRealSeconds(float time);

    // Alpha from 0 to 1 over `duration` real seconds; `obj` is activated first.
    static void FadeIn(engine::CanvasGroup* group, float duration, engine::GameObject* obj = nullptr);
    // Alpha from 1 to 0; `obj` is deactivated at the end.
    static void FadeOut(engine::CanvasGroup* group, float duration, engine::GameObject* obj = nullptr);
    // Any two values; no object changes activation. A new fade on a group stops the one running on it,
    // so the latest request decides where the group ends.
    static void Fade(engine::CanvasGroup* group, float duration, float startValue, float endValue);
    // True while a fade runs on `group`.
    static bool IsFading(const engine::CanvasGroup* group);

    static bool is_mobile();

private:
    static void StartFade(engine::CanvasGroup* group, float duration, float startValue, float endValue,
                          engine::GameObject* obj);
    engine::Routine FadeRoutine(engine::Ref<engine::CanvasGroup> group, float duration, float startValue,
                                float endValue, engine::ObjectRef obj, uint64_t serial);

    struct Running {
        engine::RoutineHandle routine;
        uint64_t serial = 0;
    };
    std::unordered_map<engine::Id, Running> fades_;
    uint64_t nextSerial_ = 0;
};

} // namespace ZORV
