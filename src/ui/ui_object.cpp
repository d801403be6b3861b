/*
 * Finds a widget's parts by child name and passes its pointer events on. Constructing a wrapper
 * runs Init, which scans the root's direct children once and stores handles to the matching
 * components. SetCallback puts a UIItemCallback on the root, and from then on the engine's pointer
 * events reach the stored functions through it. Copied wrappers refer to the same widget; Clone
 * makes a new one.
 */
#include "ui/ui_object.h"

#include "platform/engine/log.h"
#include "platform/ui/ui_widgets.h"
#include "ui/ui.h"

namespace ZORV {

void UIItemCallback::Awake() {
    thisObj = &gameObject();
}

void UIItemCallback::OnPointerEnter(const engine::PointerEventData&) {
    if (enterCB) {
        enterCB(thisObj.get());
    }
}

void UIItemCallback::OnPointerExit(const engine::PointerEventData&) {
    if (exitCB) {
        exitCB(thisObj.get());
    }
}

void UIItemCallback::OnPointerDown(const engine::PointerEventData& e) {
    if (downCB) {
        downCB(thisObj.get(), e.pointerId);
    }
}

void UIItemCallback::OnPointerUp(const engine::PointerEventData& e) {
    if (upCB) {
        upCB(thisObj.get(), e.pointerId);
    }
}

namespace {
// A direct child's component of type T when the child's name is `name`.
template <class T> void Take(engine::GameObject* child, const char* name, engine::Ref<T>& part) {
    // A child of the right name without a T leaves the part null, and of two children with the
    // same name the later one wins.
    if (child->name() == name) {
        part = child->GetComponent<T>();
    }
}
} // namespace

UIObject::UIObject(engine::GameObject* obj) : rootObj(obj) {
    UIObject::Init();
}

engine::Transform* UIObject::rootT() const {
    engine::GameObject* o = rootObj.get();
    return o ? &o->transform() : nullptr;
}

// Children added or renamed after this call are not picked up until Init runs again. Without a
// root the parts stay as they were.
void UIObject::Init() {
    engine::GameObject* root = rootObj.get();
    if (!root) {
        engine::LogWarning("Unassgined rootObj");
        return;
    }
    rectT = root->GetComponent<engine::RectTransform>();
    for (engine::GameObject* c : root->children()) {
        Take(c, "Image", imgMain);
        Take(c, "play", play);
        Take(c, "Text", lbMain);
        Take(c, "pause", pause);
        Take(c, "cannot_buy", cannot_buy);
    }
}

void UIObject::SetCallback(Callback enter, Callback exit, CallbackInputDependent down,
                           CallbackInputDependent up) {
    engine::GameObject* root = rootObj.get();
    if (!root) {
        return;
    }
    // An existing relay is reused, so calling this twice does not make an event fire twice.
    UIItemCallback* cb = root->GetComponent<UIItemCallback>();
    if (!cb) {
        cb = root->AddComponent<UIItemCallback>();
        cb->thisObj = root; // also when the element is inactive and has not woken yet
    }
    cb->SetEnterCallback(std::move(enter));
    cb->SetExitCallback(std::move(exit));
    cb->SetDownCallback(std::move(down));
    cb->SetUpCallback(std::move(up));
    itemCallback = cb;
}

void UIObject::SetActive(bool flag) {
    if (engine::GameObject* root = rootObj.get()) {
        root->SetActive(flag);
    }
}

UIObject UIObject::Clone(engine::GameObject* srcObj, const std::string& name, engine::Vec3 posOffset) {
    // The constructor scans the new object, so the parts belong to the clone and not to the
    // source. Callbacks are not carried over and must be set again.
    return UIObject(UI::Clone(srcObj, name, posOffset));
}

// NoInit skips the base constructor's scan, because UIButton::Init runs the base Init itself;
// otherwise the children would be scanned twice for the base parts.
UIButton::UIButton(engine::GameObject* obj) : UIObject(obj, NoInit{}) {
    UIButton::Init();
}

void UIButton::Init() {
    UIObject::Init();
    engine::GameObject* root = rootObj.get();
    // No message here: the base Init has already logged the missing root.
    if (!root) {
        return;
    }
    button = root->GetComponent<engine::Button>();
    canvasG = root->GetComponent<engine::CanvasGroup>();
    for (engine::GameObject* c : root->children()) {
        Take(c, "Text", price);
        Take(c, "ImageAlt", imgAlt);
        Take(c, "Hovered", imgHovered);
        Take(c, "Disabled", imgDisabled);
        Take(c, "Highlight", imgHighlight);
        Take(c, "border_white", border_white);
        Take(c, "border_black", border_black);
    }
}

void UIButton::SetCallback(Callback enter, Callback exit, CallbackInputDependent down,
                           CallbackInputDependent up) {
    UIObject::SetCallback(std::move(enter), std::move(exit), std::move(down), std::move(up));
}

void UIButton::SetActive(bool flag) {
    UIObject::SetActive(flag);
}

UIButton UIButton::Clone(engine::GameObject* srcObj, const std::string& name, engine::Vec3 posOffset) {
    return UIButton(UI::Clone(srcObj, name, posOffset));
}

} // namespace ZORV
