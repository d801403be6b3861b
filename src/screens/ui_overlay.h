#pragma once
// Floating overlays in screen space over the world: hit-point and shield bars above units, short texts
// that rise and fade (damage numbers, rewards), and progress bars under towers being built, upgraded or
// sold. Each keeps a pool of items cloned from one template item of the scene; the pools only grow.
#include <string>
#include <vector>

#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/singleton.h"

namespace engine {
class Camera;
class GameObject;
class Text;
class Image;
class Slider;
class CanvasGroup;
class RectTransform;
} // namespace engine

namespace ZORV {

class Unit;
class UnitTower;

// The camera and canvas scale of one frame's placement, looked up once for a whole pool.
struct OverlayView {
    const engine::Camera* cam = nullptr;
    float scale = 1; // pixels per canvas unit
    static OverlayView Of(const engine::GameObject& overlay);
};

// The shared parts of an overlay item.
struct OverlayItemBase {
    engine::ObjectRef thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    void InitBase(engine::GameObject* o);
    // Places the item at a world point's screen position; false (and hidden) when the point is behind
    // the camera.
    bool PlaceAt(const OverlayView& view, engine::Vec3 world, engine::Vec2 screenOffset = {});
    bool active() const;
    void SetActive(bool a);
    void SetAlpha(float a);
};

struct UIHPOverlayItem : OverlayItemBase {
    engine::Ref<Unit> unit;
    engine::Ref<engine::Slider> slider;   // hit points
    engine::Ref<engine::Slider> sliderSH; // shield, on the item's child "Shield"
    engine::Ref<engine::Image> fillImg;   // the hit-point fill, coloured by health
    void Init(engine::GameObject* o);
    void Step(const OverlayView& view, bool alwaysShow);
};

struct UITextOverlayItem : OverlayItemBase {
    engine::Vec3 targetPos;
    float duration = 0;
    engine::Ref<engine::Text> label;
    void Init(engine::GameObject* o);
    void Step(const OverlayView& view, float dt);
};

struct UIConstructOverlayItem : OverlayItemBase {
    // A weak handle: a tower destroyed (a sale done) counts as none, so the item is free again.
    engine::Ref<UnitTower> tower;
    engine::Ref<engine::Slider> slider;
    void Init(engine::GameObject* o);
    void Step(const OverlayView& view);
};

// The pool of one overlay: the template first, then clones of it under the same parent.
template <class Item> struct OverlayPool {
    engine::ObjectRef rootOverlayItem;
    std::vector<Item> overlayItemList;
    void Build(engine::GameObject* templ, int count);
    Item& Clone();
};

class UIOverlayHP : public engine::Component {
    ZORV_COMPONENT(UIOverlayHP)
public:
    static constexpr int kStartItems = 30;
    // Without an input-mode controller in the scene: bars show even at full health.
    bool alwaysShowHPOverlay = false;
    OverlayPool<UIHPOverlayItem> pool;

    static inline engine::Singleton<UIOverlayHP> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void AddUnit(Unit* unit);

private:
    bool AlwaysShow() const;
    Subscription<Unit*> onNewUnit_;
};

class UIOverlayText : public engine::Component {
    ZORV_COMPONENT(UIOverlayText)
public:
    static constexpr int kStartItems = 30;
    // Without an input-mode controller in the scene: the texts show.
    bool showTextOverlay = true;
    OverlayPool<UITextOverlayItem> pool;

    static inline engine::Singleton<UIOverlayText> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void Show(const std::string& msg, engine::Vec3 pos);
    static float GetDuration() { return 0.5f; }

private:
    Subscription<const std::string&, engine::Vec3> onText_;
};

class UIOverlayConstruct : public engine::Component {
    ZORV_COMPONENT(UIOverlayConstruct)
public:
    static constexpr int kStartItems = 2;
    OverlayPool<UIConstructOverlayItem> pool;

    static inline engine::Singleton<UIOverlayConstruct> instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void AddTower(UnitTower* tower);

private:
    Subscription<UnitTower*> onConstructing_;
};

// The floating text of a killed unit's reward to the player ("" when it pays the player nothing).
std::string KillRewardText(Unit& u);
// The alpha of a floating text with `left` seconds of its 0.5 to go.
float TextOverlayAlpha(float left);
// Whether a bar shows for these hit points and shield (each as a fraction of its full value).
bool HPBarVisible(float hp, float fullHP, float sh, float fullSH);

} // namespace ZORV
