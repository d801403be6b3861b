#pragma once
// Wrappers of one widget that find its parts by the exact names of its direct children, and the relay
// that forwards the widget's pointer events to callbacks.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/ui/ui_events.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

namespace ZORV {

// `uiObj` is the widget's object (a fresh empty object when a caller has none to pass).
using Callback = std::function<void(engine::GameObject* uiObj)>;
// With the engine's pointer id of the press (-1 the mouse, 0 the first finger).
using CallbackInputDependent = std::function<void(engine::GameObject* uiObj, int pointerID)>;

class UIItemCallback : public engine::Component,
                       public engine::PointerEnterHandler,
                       public engine::PointerExitHandler,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler {
    ZORV_COMPONENT(UIItemCallback)
public:
    UIItemCallback() = default;
    // Callbacks capture the original's owner, so a copied widget starts without them.
    UIItemCallback(const UIItemCallback& o) : engine::Component(o) {}

    Callback enterCB;
    Callback exitCB;
    CallbackInputDependent downCB;
    CallbackInputDependent upCB;
    engine::ObjectRef thisObj;

    void Awake() override;

    void SetEnterCallback(Callback cb) { enterCB = std::move(cb); }
    void SetExitCallback(Callback cb) { exitCB = std::move(cb); }
    void SetDownCallback(CallbackInputDependent cb) { downCB = std::move(cb); }
    void SetUpCallback(CallbackInputDependent cb) { upCB = std::move(cb); }

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
};

// A plain wrapper (not a component) of a widget that already exists. Parts are handles, so a part whose
// object is gone reads null; a missing child leaves its part empty.
class UIObject {
public:
    UIObject() = default;
    explicit UIObject(engine::GameObject* obj);
    virtual ~UIObject() = default;
    UIObject(const UIObject&) = default;
    UIObject& operator=(const UIObject&) = default;

    engine::ObjectRef rootObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG; // set by UIButton::Init only
    engine::Ref<engine::Image> imgMain;       // "Image"
    engine::Ref<engine::Text> play;           // "play"
    engine::Ref<engine::Text> pause;          // "pause"
    engine::Ref<engine::Text> lbMain;         // "Text"
    engine::Ref<engine::Image> cannot_buy;    // "cannot_buy": a card's dimming overlay
    engine::Ref<UIItemCallback> itemCallback; // set by SetCallback

    // Transform of rootObj; null without one.
    engine::Transform* rootT() const;

    virtual void Init();
    // Takes the relay on rootObj (adding one when missing) and replaces all four callbacks; an empty
    // argument clears that callback.
    virtual void SetCallback(Callback enter, Callback exit, CallbackInputDependent down,
                             CallbackInputDependent up);
    virtual void SetActive(bool flag);

    static UIObject Clone(engine::GameObject* srcObj, const std::string& name = "",
                          engine::Vec3 posOffset = {});

protected:
    struct NoInit {};
    UIObject(engine::GameObject* obj, NoInit) : rootObj(obj) {}
};

class UIButton : public UIObject {
public:
    UIButton() = default;
    explicit UIButton(engine::GameObject* obj);

    engine::Ref<engine::Text> price;         // "Text": the same label as lbMain
    engine::Ref<engine::Image> imgAlt;       // "ImageAlt": a card's back
    engine::Ref<engine::Image> border_white; // "border_white"
    engine::Ref<engine::Image> border_black; // "border_black"
    engine::Ref<engine::Image> imgHovered;   // "Hovered"
    engine::Ref<engine::Image> imgDisabled;  // "Disabled"
    engine::Ref<engine::Image> imgHighlight; // "Highlight"
    engine::Ref<engine::Button> button;      // the button widget on rootObj

    void Init() override;
    void SetCallback(Callback enter, Callback exit, CallbackInputDependent down,
                     CallbackInputDependent up) override;
    void SetActive(bool flag) override;

    static UIButton Clone(engine::GameObject* srcObj, const std::string& name = "",
                          engine::Vec3 posOffset = {});
};

} // namespace ZORV
