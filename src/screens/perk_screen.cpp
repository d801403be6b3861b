/*
 * Builds one button per perk item, lays the buttons out in pages and keeps them, the details and
 * the counters in step with the perk manager. Start chooses between a permanent page and one
 * opened over a level, finds the widgets, then builds the items, selects and lays out, in that
 * order since each step uses the one before. Clicks go through the model. Update compares a
 * signature of the perk state with the last one drawn and calls Refresh on a change. Showing and
 * hiding also carry the game's freeze state.
 */
#include "screens/perk_screen.h"

#include <algorithm>

#include "core/text_localization.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "progression/perk.h"
#include "progression/perk_manager.h"
#include "screens/pause_screen.h"
#include "screens/perk_icon.h"
#include "screens/screen_parts.h"
#include "ui/command_runner.h"
#include "ui/game_freeze.h"
#include "ui/ui.h"
#include "ui/ui_actions.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

constexpr const char* kOpen = "perks.open";
constexpr const char* kClose = "perks.close";

constexpr engine::Color kLineBought{0.45f, 0.85f, 0.5f, 1}, kLineReady{0.95f, 0.79f, 0.3f, 1},
    kLineLocked{0.62f, 0.66f, 0.72f, 1};

// The selection frame stands this far out of the selected item on every side.
constexpr float kSelectMargin = 4;

std::string Bi(const std::string& ru, const std::string& en) { return "[ru]" + ru + "[/ru][en]" + en + "[/en]"; }

void OnClick(UIButton& b, std::function<void()> f) {
    if (engine::Button* w = b.button.get()) {
        // Clearing first leaves one handler per button. Items are cloned from a template that
        // already selects item 0, and a copied handler would run beside the clone's own.
        w->onClick.Clear();
        w->onClick.Add(std::move(f));
    }
}

void SetInteractable(UIButton& b, bool on) {
    if (engine::Button* w = b.button.get()) {
        w->interactable = on;
    }
}

} // namespace

void UIPerkScreen::Awake() {
    UIScreen::Awake();
    instance.Set(this);
}

void UIPerkScreen::OnDestroy() {
    instance.Release(this);
    UIActions::Unregister(kOpen);
    UIActions::Unregister(kClose);
    // The listener captures this screen, so it has to go before the object does.
    UnsubscribeLanguageChange(languageToken_);
    languageToken_ = 0;
}

void UIPerkScreen::Start() {
    UIScreen::Start();
    engine::GameObject& root = gameObject();
    if (!PerkManager::IsEnabled()) {
        root.SetActive(false);
        return;
    }
    // A manager that only sells belongs to a menu: the screen is the menu's research page, always shown.
    permanent_ = !PerkManager::InGameScene();
    lbPerkCount = FindLabel(root, "Panel/Count");
    lbPerkName = FindLabel(root, "Panel/Name");
    lbPerkDesp = FindLabel(root, "Panel/Desp");
    lbPerkUnavailable = FindLabel(root, "Panel/Unavailable");
    lbPoints = FindLabel(root, "Panel/Points");
    lbPage = FindLabel(root, "Panel/Page");
    if (engine::GameObject* c = root.Find("Panel/Cost")) {
        costItem = UIObject(c);
    }
    selectHighlightT = root.Find("Panel/Items/Select");
    buttonPurchase = UIButton(root.Find("Panel/Purchase"));
    OnClick(buttonPurchase, [this] { OnPurchaseButton(); });
    buttonPrev = UIButton(root.Find("Panel/Prev"));
    buttonNext = UIButton(root.Find("Panel/Next"));
    OnClick(buttonPrev, [this] { SetPage(page - 1); });
    OnClick(buttonNext, [this] { SetPage(page + 1); });
    if (permanent_) {
        if (engine::GameObject* c = root.Find("Panel/Close")) {
            c->SetActive(false);
        }
    } else {
        buttonClose = BindButton(root, "Panel/Close", kClose);
        UIActions::Register(kOpen, [] { Show(); });
        UIActions::Register(kClose, [] { Hide(); });
    }
    // The purchase is the player's command, so a recording holds it; the screen redraws once it is done.
    model.purchase = [](int perkPID) {
        PlayerCommand c;
        c.action = CommandAction::Perk;
        c.perk = perkPID;
        SendPlayerCommand(std::move(c));
        // Answers for this moment only: if the command has not been carried out yet the result is
        // false, and Update notices the purchase later through the signature.
        const Perk* p = PerkManager::GetPerk(perkPID);
        return p && p->IsPurchased();
    };
    BuildItems();
    model.SelectFirst();
    SetPage(0);
    languageToken_ = SubscribeLanguageChange([this](Language) {
        shownSignature_ = -1;
        // Some labels hold text already resolved for one language, so an open screen is redrawn at
        // once; a hidden one waits for _Show, which refreshes anyway.
        if (shown_) {
            Refresh();
        }
    });
    if (permanent_) {
        shown_ = true;
        UIScreen::_Show(true, 0);
        Refresh();
    } else {
        root.SetActive(false);
    }
}

void UIPerkScreen::BuildItems() {
    model.BuildGenerated();
    views_.clear();
    engine::GameObject* templ = gameObject().Find("Panel/Items/Item");
    if (!templ) {
        engine::LogWarning("perk screen: no item to copy (Panel/Items/Item)");
        return;
    }
    if (engine::RectTransform* r = templ->GetComponent<engine::RectTransform>()) {
        itemW_ = r->sizeDelta.x;
        itemH_ = r->sizeDelta.y;
    }
    if (engine::GameObject* area = gameObject().Find("Panel/Items")) {
        if (engine::RectTransform* r = area->GetComponent<engine::RectTransform>()) {
            // n items need n widths but n - 1 gaps, so one gap is added before dividing: an area
            // 616 wide with items of 200 and a gap of 8 gives 624 / 208 = 3 columns. A too small
            // area still gives one, which keeps ItemsPerPage above zero for the divisions by it.
            cols_ = std::max(1, int((r->sizeDelta.x + gap_) / (itemW_ + gap_)));
            rows_ = std::max(1, int((r->sizeDelta.y + gap_) / (itemH_ + gap_)));
        }
    }
    // The template doubles as item 0, so it must be hidden by hand when there are no items.
    if (model.items.empty()) {
        templ->SetActive(false);
    }
    for (size_t i = 0; i < model.items.size(); ++i) {
        engine::GameObject* o = i == 0 ? templ : UI::Clone(templ, "Item" + std::to_string(i));
        ItemView v;
        v.button = UIButton(o);
        v.sub = FindLabel(*o, "Sub");
        v.icon = o->Find("Icon");
        if (const Perk* p = PerkManager::GetPerkFromList(model.items[i].linkedPerkIdx)) {
            if (engine::GameObject* icon = v.icon.get()) {
                DrawPerkIcon(*icon, p->type);
            }
        }
        const int idx = int(i);
        OnClick(v.button, [this, idx] { OnItem(idx); });
        views_.push_back(std::move(v));
    }
}

int UIPerkScreen::PageCount() const {
    const int n = int(views_.size()), per = ItemsPerPage();
    // Rounds up: 13 items at 6 per page give (13 + 5) / 6 = 3 pages. With no items the division
    // gives 0, which max raises to 1 so that SetPage has a valid range to clamp to.
    return std::max(1, (n + per - 1) / per);
}

void UIPerkScreen::SetPage(int p) {
    // Clamping lets the arrows ask for page - 1 or page + 1 unchecked. The details come after the
    // layout because the selection frame copies the position LayOutPage has just set.
    page = std::clamp(p, 0, PageCount() - 1);
    LayOutPage();
    ShowDetails();
}

void UIPerkScreen::LayOutPage() {
    const int per = ItemsPerPage();
    for (size_t i = 0; i < views_.size(); ++i) {
        // Place within the current page; items of other pages fall below 0 or past the end. With 6
        // per page and 3 columns, item 10 on page 1 has slot 4: column 1, row 1, which is {208,
        // -68} for items of 200 by 60 and a gap of 8.
        const int slot = int(i) - page * per;
        const bool here = slot >= 0 && slot < per;
        views_[i].button.SetActive(here);
        if (engine::RectTransform* r = views_[i].button.rectT.get(); r && here) {
            r->anchoredPosition = {float(slot % cols_) * (itemW_ + gap_), -float(slot / cols_) * (itemH_ + gap_)};
        }
    }
    const bool paged = PageCount() > 1;
    buttonPrev.SetActive(paged);
    buttonNext.SetActive(paged);
    SetInteractable(buttonPrev, page > 0);
    SetInteractable(buttonNext, page + 1 < PageCount());
    if (engine::Text* t = lbPage.get()) {
        t->gameObject().SetActive(paged);
        t->text = std::to_string(page + 1) + " / " + std::to_string(PageCount());
    }
}

UIButton* UIPerkScreen::ItemButton(int itemIdx) {
    return itemIdx >= 0 && itemIdx < int(views_.size()) ? &views_[size_t(itemIdx)].button : nullptr;
}

void UIPerkScreen::OnItem(int itemIdx) {
    if (model.Select(itemIdx)) {
        ShowDetails();
    }
}

void UIPerkScreen::OnPurchaseButton() {
    if (model.OnPurchase()) {
        engine::LogInfo("perk screen: bought the selected perk");
    }
    // Runs after a refused purchase too, so the reason and the price shown are current.
    Refresh();
}

void UIPerkScreen::Refresh() {
    // Comes before the rows and the counter, which read the model's items and countText.
    model.UpdateList();
    for (size_t i = 0; i < views_.size(); ++i) {
        ShowItem(i);
    }
    ShowDetails();
    const int bought = PerkManager::GetPurchasedPerkCount();
    SetText(lbPerkCount, Bi("Изучено: " + std::to_string(bought), model.countText));
    SetText(lbPoints, Bi("Очки исследований: " + std::to_string(PerkManager::GetRsc()),
                         "Research points: " + std::to_string(PerkManager::GetRsc())));
}

void UIPerkScreen::ShowItem(size_t i) {
    const PerkScreenItem& item = model.items[i];
    ItemView& v = views_[i];
    Perk* p = PerkManager::GetPerkFromList(item.linkedPerkIdx);
    if (!p) {
        v.button.SetActive(false);
        return;
    }
    SetInteractable(v.button, item.pressable);
    // A locked perk fades back, so that what can be bought stands out.
    if (engine::GameObject* o = v.button.rootObj.get()) {
        if (engine::CanvasGroup* g = o->GetComponent<engine::CanvasGroup>()) {
            g->alpha = item.pressable ? 1.f : 0.55f;
        }
    }
    if (engine::Image* h = v.button.imgHighlight.get()) {
        h->gameObject().SetActive(item.highlighted);
    }
    SetText(v.button.lbMain, p->name);
    // shownBought holds what the last redraw showed, so the log line appears when the perk turns
    // bought and not on each refresh.
    if (p->IsPurchased() && !v.shownBought) {
        engine::LogInfo("perk screen: '", text_localization::get_locale(Language::English, p->name),
                        "' shows as researched");
    }
    v.shownBought = p->IsPurchased();
    if (engine::Text* t = v.sub.get()) {
        t->text = PerkItemLine(*p, CurrentLanguage());
        t->color = p->IsPurchased() ? kLineBought : (item.pressable ? kLineReady : kLineLocked);
    }
}

void UIPerkScreen::ShowDetails() {
    // The selection's texts follow the perks (a purchase, a new wave), so they are asked again.
    if (model.selectedIdx >= 0) {
        model.Select(model.selectedIdx);
    }
    const Perk* p = model.selectedIdx >= 0
                        ? PerkManager::GetPerkFromList(model.items[size_t(model.selectedIdx)].linkedPerkIdx)
                        : nullptr;
    SetText(lbPerkName, p ? p->name : "");
    SetText(lbPerkDesp, p ? p->desp : "");
    std::string why = p ? PerkUnavailableText(*p, CurrentLanguage()) : "";
    // Missing points are named last, when PerkUnavailableText gives no other reason for a perk not
    // yet bought.
    if (p && why.empty() && !p->IsPurchased() && !p->HasSufficientRsc()) {
        why = text_localization::get_locale(Bi("Не хватает очков исследований", "Not enough research points"));
    }
    if (engine::Text* t = lbPerkUnavailable.get()) {
        t->text = why;
    }
    if (engine::Text* t = costItem.lbMain.get()) {
        std::string s;
        for (int v : model.price) {
            s += (s.empty() ? "" : " ") + std::to_string(v);
        }
        t->text = s;
    }
    costItem.SetActive(p && !p->IsPurchased());
    buttonPurchase.SetActive(model.purchaseShown);
    engine::GameObject* sel = selectHighlightT.get();
    const int per = ItemsPerPage();
    // With 6 items per page, selected item 8 lies on page 8 / 6 = 1. The selection survives
    // paging; on other pages its frame is hidden.
    const bool onPage = model.selectedIdx >= 0 && model.selectedIdx / per == page;
    if (sel) {
        sel->SetActive(onPage);
    }
    if (sel && onPage) {
        const engine::RectTransform* item = views_[size_t(model.selectedIdx)].button.rectT.get();
        if (engine::RectTransform* r = sel->GetComponent<engine::RectTransform>(); r && item) {
            // Moving left and up by the margin while growing by twice that centres the frame when
            // both rectangles are placed by their top left corner: an item of 200 by 60 gets a
            // frame of 208 by 68.
            r->anchoredPosition = item->anchoredPosition + engine::Vec2{-kSelectMargin, kSelectMargin};
            r->sizeDelta = {itemW_ + 2 * kSelectMargin, itemH_ + 2 * kSelectMargin};
        }
    }
}

void UIPerkScreen::Update() {
    if (!shown_) {
        return;
    }
    // The pause menu opened over the screen resumes the game when it closes; the screen is still open.
    if (!permanent_ && !wasFrozen_ && !GameFreeze::IsFrozen() && !UIPauseScreen::IsShown()) {
        GameFreeze::set_pause_mode();
    }
    // Packs the three values like digits in base 1000003, so changes in them do not cancel out
    // while points and wave stay between 0 and that base. 2 bought, 5 points and wave 3 give
    // 2000017000036.
    const long long signature = (long long)PerkManager::GetPurchasedPerkCount() * 1000003LL * 1000003LL +
                                (long long)PerkManager::GetRsc() * 1000003LL + SpawnManager::GetCurrentWaveIndex();
    if (signature != shownSignature_) {
        shownSignature_ = signature;
        Refresh();
    }
}

void UIPerkScreen::_Show(float duration) {
    if (permanent_) {
        return;
    }
    // Read on opening only: a second Show while open would see the screen's own freeze, take it
    // for the player's pause and leave the game frozen on closing.
    if (!shown_) {
        // A game the player had paused stays paused when the screen closes.
        wasFrozen_ = GameFreeze::IsFrozen();
        if (!wasFrozen_) {
            GameFreeze::set_pause_mode();
        }
    }
    shown_ = true;
    Refresh();
    UIScreen::_Show(false, duration);
}

void UIPerkScreen::_Hide(float duration) {
    // A Hide without a matching Show stops here; going on could put the game into play mode
    // although something else had paused it.
    if (permanent_ || !shown_) {
        return;
    }
    shown_ = false;
    if (!wasFrozen_) {
        GameFreeze::set_play_mode();
    }
    UI::FadeOut(canvasGroup.get(), duration, &gameObject());
}

void UIPerkScreen::Show() {
    if (UIPerkScreen* s = instance.get()) {
        s->_Show(kFadeDuration);
    }
}

void UIPerkScreen::Hide() {
    if (UIPerkScreen* s = instance.get()) {
        s->_Hide(kFadeDuration);
    }
}

bool UIPerkScreen::IsShown() {
    UIPerkScreen* s = instance.get();
    return s && s->shown_;
}

} // namespace ZORV
