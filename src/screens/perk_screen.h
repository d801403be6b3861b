#pragma once
// The research screen: the scene's perks as a grid of buttons, the selected perk's name, description,
// price and why it cannot be bought yet, and the purchase. In a level it opens from the HUD's perk button
// and freezes the game while open; where the perk manager only sells (the menu) it is always shown.
// What it shows comes from PerkScreenModel; a purchase is a `perk` player command, so replays hold.
#include <vector>

#include "core/language.h"
#include "platform/engine/handle.h"
#include "platform/engine/singleton.h"
#include "progression/perk_screen_model.h"
#include "ui/ui_object.h"
#include "ui/ui_screen.h"

namespace engine {
class Text;
}

namespace ZORV {

class UIPerkScreen : public UIScreen {
    ZORV_COMPONENT(UIPerkScreen)
public:
    // Found under "Panel" by name when the screen starts.
    engine::Ref<engine::Text> lbPerkCount, lbPerkName, lbPerkDesp, lbPerkUnavailable, lbPoints, lbPage;
    UIObject costItem;
    UIButton buttonPurchase, buttonClose, buttonPrev, buttonNext;
    engine::ObjectRef selectHighlightT;

    PerkScreenModel model;
    int page = 0;

    static inline engine::Singleton<UIPerkScreen> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void _Show(float duration) override;
    void _Hide(float duration) override;
    using UIScreen::_Hide;
    using UIScreen::_Show;

    static void Show();
    static void Hide();
    static bool IsShown();
    // True where the screen stays on screen (a scene whose perk manager only sells).
    bool Permanent() const { return permanent_; }

    void OnItem(int itemIdx);
    void OnPurchaseButton();
    void SetPage(int p);
    int PageCount() const;
    int ItemsPerPage() const { return cols_ * rows_; }
    // The item's widget, null when the item has none.
    UIButton* ItemButton(int itemIdx);
    // Refreshes items, details and counters from the perks.
    void Refresh();

private:
    struct ItemView {
        UIButton button;
        engine::Ref<engine::Text> sub; // price, "researched" or the reason it is locked
        engine::ObjectRef icon;
        bool shownBought = false;
    };
    void BuildItems();
    void LayOutPage();
    void ShowItem(size_t i);
    void ShowDetails();
    std::vector<ItemView> views_;
    int cols_ = 1, rows_ = 1;
    float itemW_ = 200, itemH_ = 60, gap_ = 8;
    bool permanent_ = false;
    bool shown_ = false;
    bool wasFrozen_ = false;
    // What the screen last showed; a change (a purchase, a wave, points) redraws it.
    long long shownSignature_ = -1;
    LanguageListenerToken languageToken_ = 0;
};

} // namespace ZORV
