#pragma once
// Pointer events of widgets. A component receives an event by deriving from the handler bases below; the
// event system raycasts the pointer against the widgets, top-most first, and calls the handlers.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace engine {

class World;
class Input;
class GameObject;

struct PointerEventData {
    int pointerId = -1; // -1 the mouse, 0 the first finger
    Vec2 position;      // pixels, origin bottom-left
    Vec2 delta;         // since the previous frame
    Vec2 pressPosition;
    int button = 0;
    bool dragging = false;
    ObjectRef pointerPress; // the object that took the press
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Callbacks set at run time. A copied widget starts without them: they usually capture the original.
template <class... Args> class UICallbackList {
public:
    using Fn = std::function<void(Args...)>;
    UICallbackList() = default;
    UICallbackList(const UICallbackList&) {}
    UICallbackList& operator=(const UICallbackList&) { return *this; }
    void Add(Fn f) { fns_.push_back(std::move(f)); }
    void Clear() { fns_.clear(); }
    bool empty() const { return fns_.empty(); }
    void Invoke(Args... args) const {
        auto copy = fns_; // a callback may add or clear callbacks
        for (auto& f : copy) {
            f(args...);
        }
    }

private:
    std::vector<Fn> fns_;
};

// Objects with a raycast-target widget under `screenPoint`, top-most first, skipping what opacity groups
// hide from input.
std::vector<GameObject*> RaycastUI(World& world, Vec2 screenPoint);

// Turns the input snapshot into widget events, once per frame after the input is applied and before game
// code reads `pointerOverUI()`. The mouse is pointer -1; while fingers touch, the first finger is pointer 0
// and stands in for the mouse.
class UIEventSystem {
public:
    UIEventSystem();
    ~UIEventSystem();
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;

    // Pointer events, then the keys and typed text of the snapshot for the focused input field. Sets the
    // snapshot's "pointer over UI" flag for the pointer the game follows (the first finger while one is
    // down).
    void Update(World& world, Input& input);

    bool IsPointerOverUI(int pointerId) const;
    GameObject* focused() const { return focused_.get(); }
    void SetFocus(GameObject* obj);

    // Movement in pixels from the press before a drag begins; a drag cancels the click.
    float dragThreshold = 10;

    // The event system made or updated last, for game code that asks about a pointer; null when none.
    static UIEventSystem* Current();

private:
    struct Pointer {
        int id = -1;
        bool down = false;
        bool over = false;
        bool dragging = false;
        Vec2 position, pressPosition;
        std::vector<ObjectRef> hovered; // the hit and its ancestors, deepest first
        ObjectRef press, click, drag;
    };
    void Process(World& world, Pointer& p, Vec2 pos, bool pressed, bool released, bool present);
    void UpdateHover(Pointer& p, GameObject* hit, const PointerEventData& e);
    void Release(Pointer& p, const PointerEventData& e, GameObject* hit);
    Pointer mouse_, finger_;
    ObjectRef focused_;
};

} // namespace engine
