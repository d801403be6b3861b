/*
 * Runs canvas-group fades as routines on a single host object created on first use, next to small
 * stateless helpers for scale, pointer tests, cloning and lookup. The public fade calls all go
 * through StartFade, which replaces the fade running on the same group and starts FadeRoutine. The
 * host's map holds one entry per fading group, and a serial number in it tells a fade whether the
 * entry is still its own.
 */
#include "ui/ui.h"

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_widgets.h"
#include "ui/ui_control.h"
#include "ui/ui_object.h"

namespace ZORV {

// StartFade reads the instance right after Init, so the claim has to be made by the time
// AddComponent returns; otherwise that fade is dropped.
void UI::Awake() {
    instance.Claim(this);
}

void UI::OnDestroy() {
    instance.Release(this);
}

void UI::Init() {
    if (instance) {
        return;
    }
    engine::World* w = engine::World::Current();
    if (!w) {
        return;
    }
    w->CreateObject("UI_Utility")->AddComponent<UI>();
}

float UI::GetScaleFactor() {
    const float width = float(engine::Screen::width);
    // With a reference width of 1366, a screen 2732 pixels wide gives 0.5. A width of 0 gives 1
    // instead of a division by zero.
    return width > 0 ? UIControl::GetScaleReferenceWidth() / width : 1.0f;
}

bool UI::IsCursorOnUI(int inputID) {
    const engine::UIEventSystem* ui = engine::UIEventSystem::Current();
    return ui && ui->IsPointerOverUI(inputID);
}

engine::GameObject* UI::Clone(engine::GameObject* srcObj, const std::string& name, engine::Vec3 posOffset) {
    if (!srcObj) {
        return nullptr;
    }
    engine::GameObject* obj = srcObj->world().Instantiate(*srcObj, srcObj->parent());
    obj->SetName(name.empty() ? srcObj->name() : name);
    // Source and copy share a parent, so local values can be carried over directly.
    obj->transform().SetLocalPosition(srcObj->transform().localPosition() + posOffset);
    obj->transform().SetLocalScale(srcObj->transform().localScale());
    return obj;
}

engine::Vec3 UI::GetCorner(const engine::RectTransform* rectT, int corner) {
    return rectT ? rectT->GetWorldCorner(corner) : engine::Vec3{};
}

namespace {
// Works for both list types, as it needs just rootObj. A null object or an empty list also gives
// 0, so the result alone does not prove that an item exists.
template <class T> int IndexOf(const engine::GameObject* uiObj, const std::vector<T>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (uiObj && list[i].rootObj.get() == uiObj) {
            return int(i);
        }
    }
    return 0;
}
} // namespace

int UI::GetItemIndex(const engine::GameObject* uiObj, const std::vector<UIObject>& list) {
    return IndexOf(uiObj, list);
}

int UI::GetItemIndex(const engine::GameObject* uiObj, const std::vector<UIButton>& list) {
    return IndexOf(uiObj, list);
}

engine::Routine UI::WaitForRealSeconds(float time) {
    co_await engine::WaitRealSeconds(time);
}

// Starts from 0 whatever the group's present alpha, so a half-visible group drops to 0 before it
// rises.
void UI::FadeIn(engine::CanvasGroup* group, float duration, engine::GameObject* obj) {
    StartFade(group, duration, 0, 1, obj);
}

void UI::FadeOut(engine::CanvasGroup* group, float duration, engine::GameObject* obj) {
    StartFade(group, duration, 1, 0, obj);
}

void UI::Fade(engine::CanvasGroup* group, float duration, float startValue, float endValue) {
    StartFade(group, duration, startValue, endValue, nullptr);
}

// Looks without creating the host: with no host, nothing can be fading.
bool UI::IsFading(const engine::CanvasGroup* group) {
    UI* host = instance.get();
    return host && group && host->fades_.count(group->id()) > 0;
}

bool UI::is_mobile() {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return true;
#else
    return false;
#endif
}

void UI::StartFade(engine::CanvasGroup* group, float duration, float startValue, float endValue,
                   engine::GameObject* obj) {
    if (!group) {
        return;
    }
    Init();
    UI* host = instance.get();
    if (!host) {
        return;
    }
    if (auto it = host->fades_.find(group->id()); it != host->fades_.end()) {
        // The handle is copied out before the erase invalidates the iterator. A fade-out stopped
        // here does not reach its final step, so its object is not deactivated by it.
        const engine::RoutineHandle old = it->second.routine;
        host->fades_.erase(it);
        host->StopRoutine(old);
    }
    const uint64_t serial = ++host->nextSerial_;
    // Entered before the routine's first step, which may already finish it.
    host->fades_[group->id()] = Running{{}, serial};
    const engine::RoutineHandle h =
        host->StartRoutine(host->FadeRoutine(group, duration, startValue, endValue, obj, serial));
    // Looked up again because the first step may have erased the entry or, by activating an
    // object, started another fade on this group. The serial keeps this handle out of a newer
    // fade's entry.
    if (auto it = host->fades_.find(group->id()); it != host->fades_.end() && it->second.serial == serial) {
        it->second.routine = h;
    }
}

// Steps once a frame on the host: alpha at the progress, then progress by the real frame time. A zero or
// negative duration lands on the end value at once rather than dividing by it.
engine::Routine UI::FadeRoutine(engine::Ref<engine::CanvasGroup> group, float duration, float startValue,
                                float endValue, engine::ObjectRef obj, uint64_t serial) {
    // Taken up front so that the map entry can still be removed if the group dies during the fade.
    const engine::Id key = group.id();
    if (endValue > 0 && obj) {
        obj->SetActive(true);
    }
    if (duration > 0) {
        const double rate = 1.0 / double(duration);
        double p = 0;
        while (p < 1) {
            // Resolved anew each frame, as the group may be destroyed while the routine waits.
            engine::CanvasGroup* g = group.get();
            if (!g) {
                break;
            }
            // Over 1 second with frames of 0.25 the alphas of a fade-in are 0, 0.25, 0.5 and 0.75;
            // the exact end value is set after the loop, so overshoot never shows.
            g->alpha = startValue + (endValue - startValue) * float(p);
            p += engine::Time::unscaledDeltaTime() * rate;
            co_await engine::NextFrame();
        }
    }
    if (engine::CanvasGroup* g = group.get()) {
        g->alpha = endValue;
    }
    // Tied to the end value, not to the group, so the object is switched off even if the group is
    // gone.
    if (endValue <= 0 && obj) {
        obj->SetActive(false);
    }
    // Removes the entry only while it belongs to this fade; erasing a newer one would make
    // IsFading false too early and lose the handle needed to stop it.
    if (auto it = fades_.find(key); it != fades_.end() && it->second.serial == serial) {
        fades_.erase(it);
    }
}

} // namespace ZORV
