// Widget components: graphics, opacity groups and the controls' own behaviour.
#include "platform/ui/ui_widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/engine.h"

namespace engine {

namespace {

// Byte offset of code point `index` in `s` (the end when past it).
size_t ByteOffset(const std::string& s, int index) {
    // Each step skips one lead byte and then its continuation bytes (bit pattern 10xxxxxx), so in
    // "aéb" index 2 gives byte 3. An index of zero or less gives 0.
    size_t i = 0;
    for (int k = 0; k < index && i < s.size(); ++k) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

} // namespace

void Graphic::VisitFields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("sprite", sprite);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount);
    v.Field("fillOrigin", fillOrigin);
    v.Field("fillClockwise", fillClockwise);
}

void RawImage::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("texture", texture);
}

void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("bold", bold);
    v.Field("alignment", alignment);
    v.Field("richText", richText);
    v.Field("wordWrap", wordWrap);
}

// The parse is cached against everything that feeds it: the text, the style and the rich flag. The
// colour is part of the style, so changing `color` also parses again. Each parse raises
// `runsVersion_`, which lets LayoutFor notice new runs without comparing them. The returned
// reference points at the cache, whose contents the next parse replaces.
const std::vector<TextRun>& Text::runs() const {
    TextStyle style{fontSize, color, bold};
    if (!parsed_ || parsedText_ != text || !(parsedStyle_ == style) || parsedRich_ != richText) {
        runs_ = ParseRichText(text, style, richText);
        parsedText_ = text;
        parsedStyle_ = style;
        parsedRich_ = richText;
        parsed_ = true;
        ++runsVersion_;
    }
    return runs_;
}

const TextLayout& Text::LayoutFor(Vec2 box, float scale) const {
    // This has to come before the key is built, since runs() may raise the `runsVersion_` that the
    // key stores.
    const std::vector<TextRun>& r = runs();
    // The measurer's address is part of the key, so a layout made with one measurer is not reused
    // after another becomes current.
    LayoutKey key{box, scale, alignment, wordWrap, &CurrentTextMeasurer(), runsVersion_};
    if (!laidOut_ || !(layoutKey_ == key)) {
        layout_ = LayoutText(r, box.x, box.y, alignment, wordWrap, scale);
        layoutKey_ = key;
        laidOut_ = true;
    }
    return layout_;
}

Vec2 Text::preferredSize() const {
    // With wrapping off, only line-break runs end a line. The default scale of 1 keeps the result
    // in canvas units. Nothing is cached here, so each call lays the text out again.
    TextLayout l = LayoutText(runs(), std::numeric_limits<float>::max(), 0, 0, false);
    return {l.width, l.height};
}

Vec2 Text::PreferredSizeFor(float width) const {
    TextLayout l = LayoutText(runs(), width, 0, 0, wordWrap);
    return {l.width, l.height};
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v.Field("alpha", alpha);
    v.Field("interactable", interactable);
    v.Field("blocksRaycasts", blocksRaycasts);
}

void Selectable::VisitFields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("targetGraphic", targetGraphic);
    v.Field("normalColor", normalColor);
    v.Field("highlightedColor", highlightedColor);
    v.Field("pressedColor", pressedColor);
    v.Field("disabledColor", disabledColor);
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    // The walk starts at the control's own object and goes up to the root; one enabled group with
    // `interactable` off is enough to block it. Groups whose component is disabled are ignored.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->interactable) {
                return false;
            }
        }
    }
    return true;
}

Selectable::State Selectable::state() const {
    return StateFor(IsInteractable());
}

// The order of the checks is the priority: disabled beats pressed, and pressed beats highlighted.
// A control held down therefore stays Pressed when the pointer leaves it, because OnPointerExit
// clears only `hovered_`.
Selectable::State Selectable::StateFor(bool interactableNow) const {
    if (!interactableNow) {
        return State::Disabled;
    }
    if (pressed_) {
        return State::Pressed;
    }
    return hovered_ ? State::Highlighted : State::Normal;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) {
        return g;
    }
    return gameObject().GetComponent<Graphic>();
}

void Selectable::ApplyState() {
    ApplyStateFor(IsInteractable());
}

// Takes the answer of IsInteractable as an argument, so a caller that already knows it can skip
// the walk up the parents. Only `stateTint` is written; the graphic's own `color` stays as it was
// set.
void Selectable::ApplyStateFor(bool interactableNow) {
    Graphic* g = graphic();
    if (!g) {
        return;
    }
    switch (StateFor(interactableNow)) {
    case State::Normal:
        g->stateTint = normalColor;
        break;
    case State::Highlighted:
        g->stateTint = highlightedColor;
        break;
    case State::Pressed:
        g->stateTint = pressedColor;
        break;
    case State::Disabled:
        g->stateTint = disabledColor;
        break;
    }
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    ApplyState();
}
void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    ApplyState();
}
void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) {
        pressed_ = true;
    }
    ApplyState();
}
void Selectable::OnPointerUp(const PointerEventData& e) {
    // Unlike the press, the release does not ask IsInteractable, so a control disabled while held
    // down does not stay pressed.
    if (e.button == 0) {
        pressed_ = false;
    }
    ApplyState();
}
void Selectable::OnDisable() {
    // The normal colour is written directly because ApplyState would choose `disabledColor` for a
    // component that is not active and enabled.
    hovered_ = pressed_ = false;
    if (Graphic* g = graphic()) {
        g->stateTint = normalColor;
    }
}

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) {
        // `anyClick` is one static callback shared by all buttons, may be unset, and runs before
        // this button's own listeners.
        if (anyClick) {
            anyClick();
        }
        onClick.Invoke();
    }
}

void Slider::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("value", value);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
}

float Slider::Clamp(float v) const {
    // The bounds are sorted first because std::clamp requires low <= high, while a slider may run
    // backwards with `minValue` above `maxValue`.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float old = value;
    SetValueWithoutNotify(v);
    // Compares after clamping, so SetValue(5) on a 0..1 slider already at 1 notifies nobody.
    // Listeners run once the value and the anchors are up to date.
    if (value != old) {
        onValueChanged.Invoke(value);
    }
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below, so it counts as the left end. A reversed range
    // works: min 10, max 0 and value 2.5 give -7.5 / -10 = 0.75.
    if (maxValue == minValue) {
        return 0;
    }
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = n;
    }
    if (RectTransform* h = handleRect.get()) {
        // Both anchors get the same x, so the handle sits at a point and is not stretched
        // horizontally; the vertical anchors are left alone.
        h->anchorMin.x = h->anchorMax.x = n;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    engine::Rect area{0, 0, 0, 0};
    // The fill's anchors are fractions of its parent, so the pointer is measured against that
    // parent; without one, the slider's own rectangle serves. A width of zero, as before the first
    // layout pass, is ignored.
    RectTransform* f = fillRect.get();
    GameObject* fp = f ? f->gameObject().parent() : nullptr;
    RectTransform* container = fp ? fp->GetComponent<RectTransform>() : nullptr;
    if (!container) {
        container = gameObject().GetComponent<RectTransform>();
    }
    if (!container || (area = container->screenRect()).width <= 0) {
        return;
    }
    // With the area at x 100 and 200 wide, a pointer at 150 gives 0.25, which is 2.5 on a 0..10
    // slider. A drag past either edge stays at that end.
    float n = std::clamp((screen.x - area.x) / area.width, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsInteractable()) {
        SetFromPointer(e.position);
    }
}

void Slider::OnDrag(const PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) {
        SetFromPointer(e.position);
    }
}

void InputField::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("text", text);
    v.Field("characterLimit", characterLimit);
    v.Field("textComponent", textComponent);
    v.Field("placeholder", placeholder);
    v.Field("caretColor", caretColor);
}

void InputField::SetText(const std::string& t) {
    std::string next = t;
    // The limit counts code points but the cut is made in bytes: "héllo" with a limit of 3 becomes
    // "hél", which is 4 bytes.
    if (characterLimit > 0 && Utf8Length(next) > static_cast<size_t>(characterLimit)) {
        next.resize(ByteOffset(next, characterLimit));
    }
    // The caret goes to the end even when the text turns out unchanged and no event is sent.
    caret_ = static_cast<int>(Utf8Length(next));
    if (next != text) {
        text = std::move(next);
        UpdateLabel();
        onValueChanged.Invoke(text);
    }
}

void InputField::Focus() {
    if (!IsInteractable()) {
        return;
    }
    focused_ = true;
    caret_ = static_cast<int>(Utf8Length(text));
}

void InputField::Unfocus() {
    if (focused_) {
        // Cleared before the event, so a listener that calls Unfocus again does not cause a second
        // `onEndEdit`.
        focused_ = false;
        onEndEdit.Invoke(text);
    }
}

void InputField::Type(std::string_view utf8) {
    if (!focused_) {
        return;
    }
    std::string clean;
    for (char c : utf8) {
        // Drops control characters, line breaks and tabs included. Bytes of multi-byte characters
        // are 0x80 or above and pass; without the unsigned cast they could compare as negative and
        // be lost.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            clean += c;
        }
    }
    if (characterLimit > 0) {
        // The min keeps this unsigned subtraction from wrapping when the text is already over the
        // limit. With a limit of 5 and 4 characters present, typing "abc" inserts only "a".
        size_t room =
            static_cast<size_t>(characterLimit) - std::min<size_t>(Utf8Length(text), characterLimit);
        if (Utf8Length(clean) > room) {
            clean.resize(ByteOffset(clean, static_cast<int>(room)));
        }
    }
    if (clean.empty()) {
        return;
    }
    // `caret_` counts code points, so it is converted to a byte offset for the insert and then
    // advanced by code points.
    text.insert(ByteOffset(text, caret_), clean);
    caret_ += static_cast<int>(Utf8Length(clean));
    UpdateLabel();
    onValueChanged.Invoke(text);
}

void InputField::Backspace() {
    if (!focused_ || caret_ <= 0) {
        return;
    }
    // Erases the whole code point before the caret, however many bytes it takes.
    size_t from = ByteOffset(text, caret_ - 1), to = ByteOffset(text, caret_);
    text.erase(from, to - from);
    --caret_;
    UpdateLabel();
    onValueChanged.Invoke(text);
}

void InputField::MoveCaret(int by) {
    caret_ = std::clamp(caret_ + by, 0, static_cast<int>(Utf8Length(text)));
}

void InputField::Submit() {
    if (!focused_) {
        return;
    }
    // `onSubmit` comes before the `onEndEdit` sent by Unfocus. If a submit listener has already
    // removed the focus, Unfocus does nothing more.
    onSubmit.Invoke(text);
    Unfocus();
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get(); t && t->text != text) {
        t->text = text;
    }
    if (Graphic* p = placeholder.get(); p && p->enabled() != text.empty()) {
        p->SetEnabled(text.empty());
    }
    // `text` is a public field and may have been shortened directly, so the caret is pulled back
    // into range here.
    caret_ = std::clamp(caret_, 0, static_cast<int>(Utf8Length(text)));
}

void InputField::OnPointerClick(const PointerEventData& e) {
    if (e.button == 0) {
        Focus();
    }
}

// Only concrete widgets are listed; the bases Graphic, Selectable and LayoutGroup are not
// registered. A new widget type needs its own line here.
void RegisterUiComponents(ComponentRegistry& r) {
    r.Register<Canvas>();
    r.Register<RectTransform>();
    r.Register<Image>();
    r.Register<RawImage>();
    r.Register<Text>();
    r.Register<CanvasGroup>();
    r.Register<Button>();
    r.Register<Slider>();
    r.Register<InputField>();
    r.Register<HorizontalLayoutGroup>();
    r.Register<VerticalLayoutGroup>();
}

void InstallUi(Engine& engine) {
    RegisterUiComponents(engine.registry());
    // Shared by the hook so that the event system lives exactly as long as the engine keeps the hook.
    auto system = std::make_shared<UIEventSystem>();
    // The world and the input are fetched from the engine on every call, so the hook keeps no
    // reference to a particular world.
    engine.SetInputHook([system](Engine& e) { system->Update(e.world(), e.input()); });
}

} // namespace engine
