#include "screens/ui_overlay.h"

#include <algorithm>

#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "screens/hud_item.h"
#include "ui/ui_control.h"
#include "units/unit.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// Above the unit's centre, a little towards the camera, so the bar clears the model.
const engine::Vec3 kBarOffset{0, 0.5f, 0.5f};
constexpr float kTextRise = 0.4f;
// Screen units the construction bar sits below its tower.
constexpr float kConstructDrop = 20;

float Ratio(float v, float full) {
    return full > 0 ? v / full : 0;
}

// Green at full health through yellow to red.
engine::Color HealthColour(float r) {
    r = std::clamp(r, 0.f, 1.f);
    if (r > 0.5f) {
        const float t = (r - 0.5f) * 2;
        return {0.96f + (0.27f - 0.96f) * t, 0.77f, 0.14f + (0.42f - 0.14f) * t, 1};
    }
    const float t = r * 2;
    return {0.90f + (0.96f - 0.90f) * t, 0.28f + (0.77f - 0.28f) * t, 0.30f + (0.14f - 0.30f) * t, 1};
}

// The slider on `o`, filling its own child "Fill" (a clone must not fill the template's).
engine::Slider* SliderOf(engine::GameObject* o) {
    engine::Slider* s = o ? o->GetComponent<engine::Slider>() : nullptr;
    if (s) {
        engine::GameObject* fill = o->Find("Fill");
        s->fillRect = fill ? fill->GetComponent<engine::RectTransform>() : nullptr;
        s->interactable = false;
    }
    return s;
}

void SetSlider(engine::Slider* s, float v) {
    if (s && s->value != v) {
        s->SetValueWithoutNotify(v);
    }
}

} // namespace

float TextOverlayAlpha(float left) {
    return left > 0.25f ? 1.f : 4 * left;
}

bool HPBarVisible(float hp, float fullHP, float sh, float fullSH) {
    const float rh = Ratio(hp, fullHP), rs = Ratio(sh, fullSH);
    return !(rh >= 1 && (rs <= 0 || rs >= 1));
}

// ---- items ----

void OverlayItemBase::InitBase(engine::GameObject* o) {
    thisObj = o;
    rectT = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    canvasG = o ? o->GetComponent<engine::CanvasGroup>() : nullptr;
    if (o && !canvasG) {
        canvasG = o->AddComponent<engine::CanvasGroup>();
    }
    if (engine::CanvasGroup* g = canvasG.get()) {
        g->blocksRaycasts = false; // the world under a bar stays clickable
    }
}

bool OverlayItemBase::active() const {
    engine::GameObject* o = thisObj.get();
    return o && o->activeSelf();
}

void OverlayItemBase::SetActive(bool a) {
    ShowObject(thisObj.get(), a);
}

void OverlayItemBase::SetAlpha(float a) {
    if (engine::CanvasGroup* g = canvasG.get(); g && g->alpha != a) {
        g->alpha = a;
    }
}

// Looking the main camera up walks the whole scene: once a frame is enough for every overlay.
const engine::Camera* MainCamera() {
    static engine::Ref<engine::Camera> cached;
    static int64_t frame = -1;
    const int64_t now = engine::Time::frameCount();
    engine::Camera* c = cached.get();
    if (now != frame || !c) {
        frame = now;
        if (!c || !c->isMain || !c->isActiveAndEnabled()) {
            c = engine::Camera::main();
            cached = c;
        }
    }
    return c;
}

OverlayView OverlayView::Of(const engine::GameObject& overlay) {
    OverlayView v;
    v.cam = MainCamera();
    if (engine::Canvas* c = overlay.GetComponentInParent<engine::Canvas>(); c && c->scale() > 0) {
        v.scale = c->scale();
    }
    return v;
}

bool OverlayItemBase::PlaceAt(const OverlayView& view, engine::Vec3 world, engine::Vec2 screenOffset) {
    engine::RectTransform* rt = rectT.get();
    if (!view.cam || !rt) {
        return false;
    }
    const engine::Vec3 sp = view.cam->WorldToScreenPoint(world);
    if (sp.z <= 0) {
        return false;
    }
    // Screen pixels into the canvas's units.
    const engine::Vec2 p{sp.x / view.scale + screenOffset.x, sp.y / view.scale + screenOffset.y};
    if (rt->anchoredPosition.x != p.x || rt->anchoredPosition.y != p.y) {
        rt->anchoredPosition = p;
    }
    return true;
}

void UIHPOverlayItem::Init(engine::GameObject* o) {
    InitBase(o);
    slider = SliderOf(o);
    sliderSH = SliderOf(o ? o->Find("Shield") : nullptr);
    fillImg = ChildImage(o, "Fill");
}

std::string KillRewardText(Unit& u) {
    UnitCreep* c = u.GetCreep();
    // The enemy's units pay the player; what the player's units earn goes to the enemy's purse.
    if (!c || !u.is_orange() || c->rscGainOnDestroyed.empty() || c->rscGainOnDestroyed[0] <= 0) {
        return "";
    }
    return "<color=#f2c94cff>+" + std::to_string(c->rscGainOnDestroyed[0]) + "</color>";
}

void UIHPOverlayItem::Step(const OverlayView& view, bool alwaysShow) {
    Unit* u = unit.get();
    if (u && u->hp <= 0) {
        // Killed (a unit that arrived keeps its hit points): its reward floats up where it fell, though
        // the pool may have taken the unit back already.
        if (std::string reward = KillRewardText(*u); !reward.empty()) {
            ZORV::TextOverlay(reward, u->GetPos());
        }
    }
    if (!u || u->hp <= 0 || !u->gameObject().activeInHierarchy()) {
        unit = nullptr;
        SetActive(false);
        return;
    }
    if (!PlaceAt(view, u->GetPos() + kBarOffset)) {
        SetAlpha(0);
        return;
    }
    const float fullHP = u->GetFullHP(), fullSH = u->GetFullSH();
    const float rh = Ratio(u->hp, fullHP), rs = Ratio(u->sh, fullSH);
    SetSlider(slider.get(), rh);
    if (engine::Slider* s = sliderSH.get()) {
        // A unit without a shield draws no shield bar at all.
        ShowObject(&s->gameObject(), fullSH > 0);
        SetSlider(s, rs);
    }
    if (engine::Image* img = fillImg.get()) {
        img->color = HealthColour(rh);
    }
    SetAlpha(alwaysShow || HPBarVisible(u->hp, fullHP, u->sh, fullSH) ? 1.f : 0.f);
}

void UITextOverlayItem::Init(engine::GameObject* o) {
    InitBase(o);
    label = ChildText(o, "Text");
    if (!label && o) {
        label = o->GetComponent<engine::Text>();
    }
}

void UITextOverlayItem::Step(const OverlayView& view, float dt) {
    targetPos.y += kTextRise * dt;
    PlaceAt(view, targetPos);
    duration -= dt;
    const float a = TextOverlayAlpha(duration);
    SetAlpha(std::max(a, 0.f));
    if (a <= 0) {
        SetActive(false);
    }
}

void UIConstructOverlayItem::Init(engine::GameObject* o) {
    InitBase(o);
    slider = SliderOf(o);
}

void UIConstructOverlayItem::Step(const OverlayView& view) {
    UnitTower* t = tower.get();
    if (!t) {
        tower = nullptr;
        if (active()) {
            SetActive(false);
        }
        return;
    }
    SetSlider(slider.get(), t->GetConstructionStatus());
    PlaceAt(view, t->GetPos(), {0, -kConstructDrop});
    if (!t->InConstruction()) {
        tower = nullptr;
        SetActive(false);
    }
}

// ---- pools ----

template <class Item> void OverlayPool<Item>::Build(engine::GameObject* templ, int count) {
    rootOverlayItem = templ;
    overlayItemList.clear();
    if (!templ) {
        return;
    }
    Item first;
    first.Init(templ);
    first.SetActive(false);
    overlayItemList.push_back(first);
    while (int(overlayItemList.size()) < count) {
        Clone();
    }
}

template <class Item> Item& OverlayPool<Item>::Clone() {
    engine::GameObject* templ = rootOverlayItem.get();
    engine::GameObject* o = templ ? templ->world().Instantiate(*templ, templ->parent()) : nullptr;
    Item item;
    item.Init(o);
    item.SetActive(false);
    overlayItemList.push_back(item);
    return overlayItemList.back();
}

// ---- HP bars ----

void UIOverlayHP::VisitFields(engine::FieldVisitor& v) {
    v.Field("alwaysShowHPOverlay", alwaysShowHPOverlay);
}

void UIOverlayHP::Awake() {
    instance.Claim(this);
    // Its items follow the units on screen, which depends on the view alone (pans and zooms are not
    // player commands), so it stays out of the game's state.
    gameObject().SetViewOnly(true);
    pool.Build(gameObject().Find("Item"), kStartItems);
}

void UIOverlayHP::OnDestroy() {
    instance.Release(this);
}

void UIOverlayHP::OnEnable() {
    onNewUnit_.Set(ZORV::onNewUnitE, [this](Unit* u) { AddUnit(u); });
}

void UIOverlayHP::OnDisable() {
    onNewUnit_.Reset();
}

void UIOverlayHP::AddUnit(Unit* u) {
    if (!u || !pool.rootOverlayItem) {
        return;
    }
    UIHPOverlayItem* free = nullptr;
    for (UIHPOverlayItem& item : pool.overlayItemList) {
        if (!item.unit) {
            free = &item;
            break;
        }
    }
    if (!free) {
        free = &pool.Clone();
    }
    free->unit = engine::Ref<Unit>::FromId(static_cast<const engine::Component*>(u)->id());
    free->Step(OverlayView::Of(gameObject()), AlwaysShow());
    if (free->unit) {
        free->SetActive(true);
    }
}

bool UIOverlayHP::AlwaysShow() const {
    return UIControl::instance ? UIControl::AlwaysShowHPOverlay() : alwaysShowHPOverlay;
}

void UIOverlayHP::LateUpdate() {
    const OverlayView view = OverlayView::Of(gameObject());
    const bool always = AlwaysShow();
    for (UIHPOverlayItem& item : pool.overlayItemList) {
        if (item.unit) {
            item.Step(view, always);
        } else if (item.active()) {
            item.SetActive(false);
        }
    }
}

// ---- floating texts ----

void UIOverlayText::VisitFields(engine::FieldVisitor& v) {
    v.Field("showTextOverlay", showTextOverlay);
}

void UIOverlayText::Awake() {
    instance.Claim(this);
    // Its items follow the units on screen, which depends on the view alone (pans and zooms are not
    // player commands), so it stays out of the game's state.
    gameObject().SetViewOnly(true);
}

void UIOverlayText::OnDestroy() {
    instance.Release(this);
}

void UIOverlayText::Start() {
    if (!(UIControl::instance ? UIControl::ShowTextOverlay() : showTextOverlay)) {
        gameObject().SetActive(false);
        return;
    }
    pool.Build(gameObject().Find("Item"), kStartItems);
}

void UIOverlayText::OnEnable() {
    onText_.Set(ZORV::onTextOverlayE, [this](const std::string& msg, engine::Vec3 pos) { Show(msg, pos); });
}

void UIOverlayText::OnDisable() {
    onText_.Reset();
}

void UIOverlayText::Show(const std::string& msg, engine::Vec3 pos) {
    if (!pool.rootOverlayItem) {
        return;
    }
    UITextOverlayItem* free = nullptr;
    for (UITextOverlayItem& item : pool.overlayItemList) {
        if (!item.active()) {
            free = &item;
            break;
        }
    }
    if (!free) {
        free = &pool.Clone();
    }
    // The start offset scales with the frame time, as the rise does.
    free->targetPos = pos + engine::Vec3{0, 0.5f, 0} * float(engine::Time::deltaTime());
    free->duration = GetDuration();
    if (engine::Text* t = free->label.get()) {
        t->text = msg;
    }
    free->SetAlpha(1);
    free->PlaceAt(OverlayView::Of(gameObject()), free->targetPos);
    free->SetActive(true);
}

void UIOverlayText::LateUpdate() {
    const float dt = float(engine::Time::deltaTime());
    const OverlayView view = OverlayView::Of(gameObject());
    for (UITextOverlayItem& item : pool.overlayItemList) {
        if (item.active()) {
            item.Step(view, dt);
        }
    }
}

// ---- construction bars ----

void UIOverlayConstruct::Awake() {
    instance.Claim(this);
    // Its items follow the units on screen, which depends on the view alone (pans and zooms are not
    // player commands), so it stays out of the game's state.
    gameObject().SetViewOnly(true);
    pool.Build(gameObject().Find("Item"), kStartItems);
}

void UIOverlayConstruct::OnDestroy() {
    instance.Release(this);
}

void UIOverlayConstruct::OnEnable() {
    onConstructing_.Set(ZORV::onTowerConstructingE, [this](UnitTower* t) { AddTower(t); });
}

void UIOverlayConstruct::OnDisable() {
    onConstructing_.Reset();
}

void UIOverlayConstruct::AddTower(UnitTower* t) {
    if (!t || !pool.rootOverlayItem) {
        return;
    }
    UIConstructOverlayItem* free = nullptr;
    for (UIConstructOverlayItem& item : pool.overlayItemList) {
        if (item.tower == t) {
            free = &item; // an upgrade or sale right after the build keeps its bar
            break;
        }
    }
    for (UIConstructOverlayItem& item : pool.overlayItemList) {
        if (!free && !item.tower) {
            free = &item;
        }
    }
    if (!free) {
        free = &pool.Clone();
    }
    free->tower = UnitTower::RefOf(t);
    SetSlider(free->slider.get(), t->GetConstructionStatus());
    free->PlaceAt(OverlayView::Of(gameObject()), t->GetPos(), {0, -kConstructDrop});
    free->SetActive(true);
}

void UIOverlayConstruct::LateUpdate() {
    const OverlayView view = OverlayView::Of(gameObject());
    for (UIConstructOverlayItem& item : pool.overlayItemList) {
        if (item.tower || item.active()) {
            item.Step(view);
        }
    }
}

} // namespace ZORV
