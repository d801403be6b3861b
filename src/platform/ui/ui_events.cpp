// Pointer dispatch: hover, press, release, click and drag for the mouse and the first finger.
#include "platform/ui/ui_events.h"

#include <algorithm>

#include "platform/engine/input.h"
#include "platform/ui/ui_widgets.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

// Turns one frame of mouse and touch input into widget callbacks and feeds typed keys to the
// focused text field. Update lays out the UI, runs Process for both pointers, publishes whether
// the active one is over UI, then handles the keyboard. Process hit-tests a position, refreshes
// hover, and moves the pointer through press, drag and release; its Pointer record carries that
// state between frames. Callbacks go to the hit object or its nearest ancestor with a live
// handler.
UIEventSystem* gCurrent = nullptr;
// Every live event system, oldest first: when the current one goes with its engine, an older engine's
// system takes over again.
std::vector<UIEventSystem*> gLive;

// Handlers of type H on one object, live ones only. Collected first: a handler may change the object.
template <class H> std::vector<H*> HandlersOn(GameObject* obj) {
    std::vector<H*> out;
    if (!obj || obj->destroyed() || !obj->activeInHierarchy()) {
        return out;
    }
    for (auto& c : obj->components()) {
        if (c->isActiveAndEnabled()) {
            if (auto* h = dynamic_cast<H*>(c.get())) {
                out.push_back(h);
            }
        }
    }
    return out;
}

// The object that handles H for a hit: the hit itself or its nearest ancestor with such a handler.
template <class H> GameObject* HandlerObject(GameObject* hit) {
    // An object whose handlers are all disabled is passed over and the climb goes on, so a label
    // inside a button resolves to the button.
    for (GameObject* o = hit; o; o = o->parent()) {
        if (!HandlersOn<H>(o).empty()) {
            return o;
        }
    }
    return nullptr;
}

// A null or inactive object yields an empty handler list, so callers pass lookup results without
// checking them.
template <class H, class Fn> void Send(GameObject* obj, Fn fn) {
    for (H* h : HandlersOn<H>(obj)) {
        fn(h);
    }
}

} // namespace

// The newest system becomes current at once; Update also claims that place for whichever system
// ran last.
UIEventSystem::UIEventSystem() {
    finger_.id = 0;
    gCurrent = this;
    gLive.push_back(this);
}

UIEventSystem::~UIEventSystem() {
    gLive.erase(std::remove(gLive.begin(), gLive.end(), this), gLive.end());
    if (gCurrent == this) {
        gCurrent = gLive.empty() ? nullptr : gLive.back();
    }
}

UIEventSystem* UIEventSystem::Current() {
    return gCurrent;
}

// Negative ids mean the mouse, and zero or above the finger. The answer dates from that pointer's
// last Process call.
bool UIEventSystem::IsPointerOverUI(int pointerId) const {
    return pointerId < 0 ? mouse_.over : finger_.over;
}

// Records the object and unfocuses the old field, but does not put the new one into editing.
void UIEventSystem::SetFocus(GameObject* obj) {
    GameObject* old = focused_.get();
    if (old == obj) {
        return;
    }
    if (old) {
        if (auto* f = old->GetComponent<InputField>()) {
            f->Unfocus();
        }
    }
    focused_ = ObjectRef(obj);
}

void UIEventSystem::Update(World& world, Input& input) {
    gCurrent = this;
    UpdateUILayout(world);
    bool touching = input.touchCount() > 0;
    if (touching) {
        const Touch& t = input.GetTouch(0);
        Process(world, finger_, t.position, t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended, true);
        // A finger stands in for the mouse, which the platform may also move for it.
        Process(world, mouse_, mouse_.position, false, false, false);
    } else {
        // With no touch left, a finger still held down gets its release here, without a click.
        Process(world, finger_, finger_.position, false, false, false);
        Process(world, mouse_, input.mousePosition(), input.GetMouseButtonDown(0), input.GetMouseButtonUp(0),
                true);
    }
    input.SetPointerOverUI(touching ? finger_.over : mouse_.over);

    // Runs after the pointers, so a field focused by this frame's click already receives this
    // frame's typing.
    GameObject* fo = focused_.get();
    InputField* field = fo ? fo->GetComponent<InputField>() : nullptr;
    if (field && field->isFocused()) {
        if (!input.typedText().empty()) {
            field->Type(input.typedText());
        }
        if (input.GetKeyDown(Key::Backspace)) {
            field->Backspace();
        }
        if (input.GetKeyDown(Key::Left)) {
            field->MoveCaret(-1);
        }
        if (input.GetKeyDown(Key::Right)) {
            field->MoveCaret(1);
        }
        if (input.GetKeyDown(Key::Enter)) {
            field->Submit();
        }
        if (input.GetKeyDown(Key::Escape)) {
            field->Unfocus();
        }
    }
    // Escape, or a field that stopped editing by itself, ends up here; the stale reference would
    // otherwise linger.
    if (field && !field->isFocused()) {
        focused_ = nullptr;
    }
}

void UIEventSystem::Process(World& world, Pointer& p, Vec2 pos, bool pressed, bool released, bool present) {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = pos;
    e.delta = pos - p.position;
    e.pressPosition = p.pressPosition;
    e.dragging = p.dragging;
    e.pointerPress = p.press;
    if (!present) {
        // A null hit can never match the click target, so handlers get their up and end-drag calls
        // but no click.
        if (p.down) {
            Release(p, e, nullptr);
        }
        UpdateHover(p, nullptr, e);
        p.over = false;
        return;
    }
    std::vector<GameObject*> hits = RaycastUI(world, pos);
    GameObject* hit = hits.empty() ? nullptr : hits.front();
    p.over = hit != nullptr;
    UpdateHover(p, hit, e);

    if (pressed) {
        p.down = true;
        p.dragging = false;
        p.pressPosition = e.pressPosition = pos;
        GameObject* downObj = HandlerObject<PointerDownHandler>(hit);
        GameObject* clickObj = HandlerObject<PointerClickHandler>(hit);
        // Without a down handler, the click object stands in as the pressed one and gets the
        // pointer-up.
        p.press = ObjectRef(downObj ? downObj : clickObj);
        p.click = ObjectRef(clickObj);
        GameObject* dragObj = HandlerObject<DragHandler>(hit);
        p.drag = ObjectRef(dragObj ? dragObj : HandlerObject<BeginDragHandler>(hit));
        e.pointerPress = p.press;
        // Pressing anywhere else ends the editing of the focused field.
        GameObject* fo = focused_.get();
        // Compares resolved click targets, so pressing a child that resolves to the focused field
        // keeps it in editing.
        if (fo && clickObj != fo) {
            SetFocus(nullptr);
        }
        Send<PointerDownHandler>(downObj, [&](PointerDownHandler* h) { h->OnPointerDown(e); });
    } else if (p.down) {
        GameObject* dragObj = p.drag.get();
        Vec2 moved = pos - p.pressPosition;
        // Distance is measured from the press point, not per frame: with a threshold of 10, three
        // steps of 4 pixels in one direction start the drag on the third.
        if (!p.dragging && dragObj && moved.Length() >= dragThreshold) {
            p.dragging = e.dragging = true;
            Send<BeginDragHandler>(dragObj, [&](BeginDragHandler* h) { h->OnBeginDrag(e); });
            Send<DragHandler>(dragObj, [&](DragHandler* h) { h->OnDrag(e); });
        } else if (p.dragging && (e.delta.x != 0 || e.delta.y != 0)) {
            Send<DragHandler>(dragObj, [&](DragHandler* h) { h->OnDrag(e); });
        }
    }
    // Tested apart from the press branch, so a press and release within one frame still make a
    // click.
    if (released && p.down) {
        Release(p, e, hit);
    }
    p.position = pos;
}

void UIEventSystem::Release(Pointer& p, const PointerEventData& ev, GameObject* hit) {
    PointerEventData e = ev;
    e.pointerPress = p.press;
    e.dragging = p.dragging;
    if (GameObject* press = p.press.get()) {
        Send<PointerUpHandler>(press, [&](PointerUpHandler* h) { h->OnPointerUp(e); });
    }
    GameObject* click = p.click.get();
    // A click needs the release to resolve to the same object as the press, with no drag between.
    if (!p.dragging && click && HandlerObject<PointerClickHandler>(hit) == click) {
        Send<PointerClickHandler>(click, [&](PointerClickHandler* h) { h->OnPointerClick(e); });
        // Checked after the click handlers, which may have started editing. The press already
        // cleared any other focused field, so the reference is set directly.
        if (auto* f = click->GetComponent<InputField>(); f && f->isFocused()) {
            focused_ = ObjectRef(click);
        }
    }
    if (p.dragging) {
        Send<EndDragHandler>(p.drag.get(), [&](EndDragHandler* h) { h->OnEndDrag(e); });
    }
    p.down = p.dragging = false;
    p.press = p.click = p.drag = nullptr;
}

// Hover covers the hit and all its ancestors. Moving between two siblings sends exit to one and
// enter to the other, while their shared parent hears nothing. Exits go out before enters.
void UIEventSystem::UpdateHover(Pointer& p, GameObject* hit, const PointerEventData& e) {
    std::vector<ObjectRef> chain;
    for (GameObject* o = hit; o; o = o->parent()) {
        chain.emplace_back(o);
    }
    for (const ObjectRef& old : p.hovered) {
        if (std::find(chain.begin(), chain.end(), old) == chain.end()) {
            Send<PointerExitHandler>(old.get(), [&](PointerExitHandler* h) { h->OnPointerExit(e); });
        }
    }
    for (const ObjectRef& now : chain) {
        if (std::find(p.hovered.begin(), p.hovered.end(), now) == p.hovered.end()) {
            Send<PointerEnterHandler>(now.get(), [&](PointerEnterHandler* h) { h->OnPointerEnter(e); });
        }
    }
    p.hovered = std::move(chain);
}

} // namespace engine
