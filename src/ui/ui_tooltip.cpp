/*
 * Fills, places and sizes the tower tooltip, and runs the level's start-up work on the way. Awake
 * must come before Start, because Start uses the canvas group that the base Awake stores. Start
 * builds the cost rows and finds the label rectangles; the static Show calls go through the
 * instance to ShowTower, which writes the texts and raises the alpha, and Update then refits the
 * heights to those texts. Without a live instance Show and Hide do nothing.
 */
#include "ui/ui_tooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game_control.h"
#include "core/rsc_db.h"
#include "core/system_language.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"
#include "ui/ui.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

void SendEvent(const char* name) {
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->analytics().CustomEvent(name, {{"current_lvl", GameControl::current_lvl}});
    }
}

// A label's rectangle grows and shrinks with its wrapped text; its width stays.
float FitHeight(engine::RectTransform* r, const engine::Text* label) {
    if (!r) {
        return 0;
    }
    // An empty text collapses to height 0 instead of keeping a blank line. With no label to
    // measure, the rectangle's present height counts.
    if (label) {
        const float h = label->text.empty() ? 0 : label->PreferredSizeFor(r->sizeDelta.x).y;
        r->SetSize({r->size().x, h});
        return h;
    }
    return r->size().y;
}

} // namespace

// Copies just the fields the scene sets. Cost rows, label rectangles and the start-up flag keep
// their defaults, so a copy builds its own in Awake and Start.
UITooltip::UITooltip(const UITooltip& o)
    : UIScreen(o), labelName(o.labelName), labelDesp(o.labelDesp), minHeight(o.minHeight),
      firstRscItem(o.firstRscItem) {}

void UITooltip::VisitFields(engine::FieldVisitor& v) {
    v.Field("labelName", labelName);
    v.Field("labelDesp", labelDesp);
    v.Field("rscItem", firstRscItem);
    v.Field("minHeight", minHeight);
}

void UITooltip::Awake() {
    engine::Time::SetTimeScale(GameControl::slow_time_scale);
    // The flag belongs to the instance, so a repeated Awake on the same object sets the game speed
    // again but sends no second start event.
    if (!flag) {
        engine::Time::SetTargetFrameRate(kStartFrameRate);
        ApplyGameLanguage();
        SendEvent("prestart 1");
        if (engine::Engine* eng = engine::Engine::Current()) {
            eng->analytics().GameStart();
        }
    }
    UIScreen::Awake();
    instance.Set(this);
    flag = true;
}

void UITooltip::OnDestroy() {
    instance.Release(this);
}

void UITooltip::Start() {
    SendEvent("start 1");
    rscItemList.clear();
    engine::GameObject* first = firstRscItem.get();
    const int count = Rsc_DB::GetCount();
    for (int i = 0; first && i < count; ++i) {
        // Row 0 is the scene's own item and later rows are clones of it, so three resources need
        // two clones.
        UIObject row = i == 0 ? UIObject(first) : UIObject::Clone(first, "", {});
        if (engine::Image* img = row.imgMain.get()) {
            img->sprite = Rsc_DB::GetIcon(i);
        }
        rscItemList.push_back(row);
    }
    rectName = labelName ? labelName->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    rectDesp = labelDesp ? labelDesp->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (engine::CanvasGroup* g = canvasGroup.get()) {
        // ShowTower raises the alpha alone, so the tooltip stays out of input even while it is
        // visible.
        g->alpha = 0;
        g->interactable = false;
        g->blocksRaycasts = false;
    }
}

float UITooltip::HeightFor(float nameHeight, float despHeight, float minHeightValue) {
    // Heights 20 and 30 give 20 + 43 + 30 = 93, which a minimum of 120 raises to 120; a minimum of
    // 0 leaves 93.
    const float h = nameHeight + kLabelGap + despHeight;
    return minHeightValue > 0 ? std::max(h, minHeightValue) : h;
}

void UITooltip::Update() {
    engine::RectTransform* r = rectT.get();
    if (!r) {
        return;
    }
    const float nameH = FitHeight(rectName.get(), labelName.get());
    const float despH = FitHeight(rectDesp.get(), labelDesp.get());
    r->SetSize({r->size().x, HeightFor(nameH, despH, minHeight)});
}

void UITooltip::Show(UnitTower* tower) {
    UITooltip* t = instance.get();
    if (!t) {
        return;
    }
    t->transform().SetLocalPosition({10, 10, 0});
    // The world position is read after the local move, so ShowTower puts the panel back on that
    // same spot.
    t->ShowTower(tower, t->transform().position(), 0, {});
}

void UITooltip::Show(UnitTower* tower, engine::Vec3 pos, int pivotCorner, engine::Vec3 offset) {
    if (UITooltip* t = instance.get()) {
        t->ShowTower(tower, pos, pivotCorner, offset);
    }
}

void UITooltip::Hide() {
    UITooltip* t = instance.get();
    if (t && t->canvasGroup) {
        // The object stays active and is merely transparent.
        t->canvasGroup->alpha = 0;
    }
}

void UITooltip::ShowTower(UnitTower* tower, engine::Vec3 pos, int pivotCorner, engine::Vec3 offset) {
    if (!tower) {
        return;
    }
    if (engine::RectTransform* r = rectT.get()) {
        static const engine::Vec2 kPivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        if (pivotCorner >= 0 && pivotCorner < 4) {
            r->pivot = kPivots[pivotCorner];
        }
    }
    if (engine::Text* n = labelName.get()) {
        n->text = tower->unitName;
    }
    if (engine::Text* d = labelDesp.get()) {
        d->text = tower->desp;
        d->SetEnabled(true);
    }
    const std::vector<float> cost = tower->GetCost(-1);
    for (size_t i = 0; i < rscItemList.size(); ++i) {
        UIObject& row = rscItemList[i];
        if (engine::Image* img = row.imgMain.get()) {
            img->sprite = Rsc_DB::GetIcon(int(i));
        }
        if (engine::Text* l = row.lbMain.get()) {
            char buf[32];
            // A resource beyond the end of the cost list shows 0, and fractions are rounded: 12.6
            // reads as 13.
            std::snprintf(buf, sizeof buf, "%.0f", i < cost.size() ? double(cost[i]) : 0.0);
            l->text = buf;
        }
    }
    minHeight = kTowerMinHeight;
    transform().SetPosition(pos + offset);
    if (engine::CanvasGroup* g = canvasGroup.get()) {
        g->alpha = 1;
    }
    gameObject().SetActive(true);
}

void UITooltip::OnHideUnity(bool isGameShown) {
    if (!isGameShown) {
        // The speed is saved before the pause overwrites it, so the return restores whatever speed
        // was running.
        saved_time_scale = float(engine::Time::timeScale());
        engine::Time::SetTimeScale(GameControl::pause_time_scale);
    } else {
        engine::Time::SetTimeScale(saved_time_scale);
    }
}

} // namespace ZORV
