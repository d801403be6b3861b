#pragma once
// Widget components. A canvas is the root of a widget tree; every widget has a rectangle resolved from its
// parent's by anchors, pivot, anchored position and size delta. The canvas's transform is placed so that
// world coordinates of widgets are screen pixels; a widget's transform position is its pivot, so moving or
// scaling the transform moves or scales the widget.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui_draw.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_text.h"

namespace engine {

class Engine;

enum class CanvasRenderMode { ScreenSpace = 0, Camera = 1 };

class Canvas : public Component {
    ZORV_COMPONENT(Canvas)
public:
    Canvas() = default;
    Canvas(const Canvas& o);
    ~Canvas() override;

    int renderMode = 0; // CanvasRenderMode
    std::string camera; // Camera mode: the camera's object name; empty for the nearest camera above
    int sortOrder = 0;  // canvases draw in rising order
    bool scaleWithScreenSize = true;
    Vec2 referenceResolution{1366, 768};
    float matchWidthOrHeight = 0; // 0 follows the width, 1 the height, in between a logarithmic blend
    float scaleFactor = 1;        // pixels per unit when not scaling with the screen

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Pixels per canvas unit for a target of `pixelSize`.
    float ScaleFor(Vec2 pixelSize) const;
    // The camera a Camera-mode canvas draws through; null in screen space or when it cannot be found.
    Camera* renderCamera() const;
    // The pixel area the canvas covers (the screen, or its camera's viewport) and its last scale.
    engine::Rect pixelRect() const;
    float scale() const { return scale_; }
    // A canvas under another canvas is part of that one's tree.
    bool isRoot() const;

private:
    friend struct UILayoutPass;
    float scale_ = 1;
    mutable ObjectRef cameraObj_;
    mutable std::string cameraName_;
};

class RectTransform : public Component {
    ZORV_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    bool ignoreLayout = false; // layout groups leave this child where it is

    void VisitFields(FieldVisitor& v) override;

    // From the last layout pass: the rectangle relative to the pivot in canvas units, and on screen.
    engine::Rect rect() const { return localRect_; }
    Vec2 size() const { return {localRect_.width, localRect_.height}; }
    engine::Rect screenRect() const { return screenRect_; }
    // World (pixel) corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    Vec3 GetWorldCorner(int corner) const;
    // Sets the size, whatever the anchors stretch.
    void SetSize(Vec2 size);
    // Edges relative to the anchors: lower-left corner from anchorMin, upper-right corner from anchorMax.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

private:
    friend struct UILayoutPass;
    engine::Rect localRect_{0, 0, 0, 0};
    engine::Rect screenRect_{0, 0, 0, 0};
    Vec3 corners_[4];
    Vec3 writtenLocal_;
    bool written_ = false;
};

// A drawable widget.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // The state colour of a button or other control drawing through this graphic; not saved.
    Color stateTint{1, 1, 1, 1};

    void VisitFields(FieldVisitor& v) override;
};

class Image : public Graphic {
    ZORV_COMPONENT(Image)
public:
    std::string sprite;
    int fillMethod = 0; // UIFillMethod
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;

    void VisitFields(FieldVisitor& v) override;
};

// A picture that is not a sprite: a texture by name, such as another camera's live view ("camera:NAME"),
// drawn whole into the rectangle.
class RawImage : public Graphic {
    ZORV_COMPONENT(RawImage)
public:
    std::string texture;

    void VisitFields(FieldVisitor& v) override;
};

class Text : public Graphic {
    ZORV_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }
    std::string text; // UTF-8 with rich-text tags
    float fontSize = 14;
    bool bold = false;
    int alignment = 0; // UITextAlign
    bool richText = true;
    bool wordWrap = true;

    void VisitFields(FieldVisitor& v) override;

    // The parsed runs of the current text; parsed again when the text or style changes.
    const std::vector<TextRun>& runs() const;
    // Size of the text unwrapped, in canvas units.
    Vec2 preferredSize() const;
    // Size of the text wrapped at `width` canvas units (as wide as its widest line).
    Vec2 PreferredSizeFor(float width) const;
    // The text laid out in a box of `box` pixels at `scale` pixels per canvas unit; kept while nothing
    // changes, since most labels stay the same for many frames.
    const TextLayout& LayoutFor(Vec2 box, float scale) const;

private:
    struct LayoutKey {
        Vec2 box;
        float scale = 0;
        int alignment = 0;
        bool wrap = false;
        const TextMeasurer* measurer = nullptr;
        uint64_t runsVersion = 0;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable std::vector<TextRun> runs_;
    mutable uint64_t runsVersion_ = 0;
    mutable TextLayout layout_;
    mutable LayoutKey layoutKey_;
    mutable bool laidOut_ = false;
    mutable std::string parsedText_;
    mutable TextStyle parsedStyle_;
    mutable bool parsedRich_ = false;
    mutable bool parsed_ = false;
};

class CanvasGroup : public Component {
    ZORV_COMPONENT(CanvasGroup)
public:
    float alpha = 1;            // multiplies down the tree
    bool interactable = true;   // false disables the controls below
    bool blocksRaycasts = true; // false lets the pointer pass through the subtree

    void VisitFields(FieldVisitor& v) override;
};

// The base of controls with normal / highlighted / pressed / disabled colours on a target graphic.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    bool interactable = true;
    Ref<Graphic> targetGraphic; // the graphic on the same object when unset
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void VisitFields(FieldVisitor& v) override;

    // Interactable here and in every opacity group above.
    bool IsInteractable() const;
    State state() const;
    // Writes the state colour into the target graphic.
    void ApplyState();
    Graphic* graphic() const;

    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnDisable() override;

protected:
    bool hovered_ = false;
    bool pressed_ = false;

private:
    friend struct UILayoutPass;
    State StateFor(bool interactableNow) const;
    void ApplyStateFor(bool interactableNow);
};

class Button : public Selectable, public PointerClickHandler {
    ZORV_COMPONENT(Button)
public:
    UICallbackList<> onClick;
    void OnPointerClick(const PointerEventData&) override;
    // Heard on every accepted press of any button (the game's click sound).
    static inline std::function<void()> anyClick;
};

class Slider : public Selectable, public DragHandler {
    ZORV_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect; // stretched from the left edge to the value
    Ref<RectTransform> handleRect;
    UICallbackList<float> onValueChanged;

    void VisitFields(FieldVisitor& v) override;

    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    // Moves the fill and handle anchors to the value.
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float Clamp(float v) const;
    void SetFromPointer(Vec2 screen);
};

class InputField : public Selectable, public PointerClickHandler {
    ZORV_COMPONENT(InputField)
public:
    std::string text;
    int characterLimit = 0; // code points; 0 for none
    Ref<Text> textComponent;
    Ref<Graphic> placeholder; // shown while the text is empty
    Color caretColor{0.1f, 0.1f, 0.1f, 1};
    UICallbackList<const std::string&> onValueChanged;
    UICallbackList<const std::string&> onEndEdit;
    UICallbackList<const std::string&> onSubmit;

    void VisitFields(FieldVisitor& v) override;

    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; } // in code points
    void SetText(const std::string& t);
    // Editing, as the event system forwards it while the field has the focus.
    void Focus();
    void Unfocus();
    void Type(std::string_view utf8);
    void Backspace();
    void MoveCaret(int by);
    void Submit();
    // Mirrors the text into the label and shows the placeholder when empty.
    void UpdateLabel();

    void OnPointerClick(const PointerEventData&) override;

private:
    bool focused_ = false;
    int caret_ = 0;
};

class LayoutGroup : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;
    int childAlignment = 0; // UITextAlign
    // When set, the group gives the children their width / height: they share the free length along the
    // group's direction and fill it across; otherwise each keeps its own size.
    bool controlChildWidth = false;
    bool controlChildHeight = false;

    void VisitFields(FieldVisitor& v) override;
    virtual bool vertical() const = 0;
    // Places the active children; the group's own rectangle must be resolved.
    void Arrange();
};

class HorizontalLayoutGroup : public LayoutGroup {
    ZORV_COMPONENT(HorizontalLayoutGroup)
public:
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
    ZORV_COMPONENT(VerticalLayoutGroup)
public:
    bool vertical() const override { return true; }
};

// Resolves every widget rectangle of the world's canvases for the current screen size and applies layout
// groups; drawing and input call it themselves.
void UpdateUILayout(World& world);
// Root canvases in drawing order (sort order, then scene order).
std::vector<Canvas*> SortedCanvases(World& world);

// Makes every widget type known to scene files.
void RegisterUiComponents(ComponentRegistry& registry);
// Registers the widget types with the engine and runs one event system for its input every frame, after the
// input snapshot is applied and before any component callback. The engine does this when it is made.
void InstallUi(Engine& engine);

} // namespace engine
