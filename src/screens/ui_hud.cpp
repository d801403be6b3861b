/*
 * Fills the HUD's counters once at start and then keeps them current from the event hub. Start
 * finds the items by child name, clones one counter per further resource, hides the spacers that
 * would trail, and only then subscribes. After that an event goes straight to its Update method,
 * which builds the text and writes it to the item. OnDisable drops the subscriptions and OnEnable
 * takes them again, with started_ keeping the first enable from subscribing too early.
 */
#include "screens/ui_hud.h"

#include <iterator>

#include "core/game_control.h"
#include "core/zorv.h"
#include "economy/rsc_manager.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_widgets.h"
#include "screens/hud_hooks.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

// Resource icons are drawn coins: the catalogue's icon name picks the colour, money is gold.
void DrawResourceIcon(engine::Image* img, int index, const std::string& icon) {
    if (!img) {
        return;
    }
    static const engine::Color kOthers[] = {{0.80f, 0.83f, 0.88f, 1}, {0.27f, 0.77f, 0.42f, 1},
                                            {0.96f, 0.65f, 0.14f, 1}};
    img->sprite = "circle";
    if (index == 0 || icon == "icon_money") {
        img->color = {0.949f, 0.788f, 0.298f, 1};
    } else {
        // Index 0 has been handled above, so the subtraction cannot go below zero. The three
        // colours repeat: indices 1, 2 and 3 take entries 0, 1 and 2, and index 4 takes entry 0
        // again.
        img->color = kOthers[size_t(index - 1) % std::size(kOthers)];
    }
}

} // namespace

void UIHUD::Awake() {
    instance.Claim(this);
}

void UIHUD::OnDestroy() {
    instance.Release(this);
}

void UIHUD::OnEnable() {
    // Start subscribes the first time, after the counters are found; later enables do it here.
    if (started_) {
        Subscribe();
    }
}

void UIHUD::OnDisable() {
    // The handlers capture this, so dropping them here also keeps a disabled HUD from being
    // redrawn by events.
    onLife_.Reset();
    onWave_.Reset();
    onPerk_.Reset();
    onRsc_.Reset();
}

void UIHUD::Subscribe() {
    onLife_.Set(ZORV::onLifeChangedE, [this](int v) { UpdateLifeDisplay(v); });
    onWave_.Set(ZORV::onNewWaveE, [this](int v) { UpdateWaveDisplay(v); });
    onPerk_.Set(ZORV::onPerkRscChangedE, [this](int v) { UpdatePerkRscDisplay(v); });
    onRsc_.Set(ZORV::onRscChangedE, [this](const std::vector<int>& v) { UpdateResourceDisplay(v); });
}

void UIHUD::Start() {
    engine::GameObject& self = gameObject();
    waveItem.Init(self.Find("ItemWave"));
    spaceObjWave = self.Find("SpaceWave");
    lifeItem.Init(self.Find("ItemLife"));
    spaceObjLife = self.Find("SpaceLife");
    spaceObjRsc = self.Find("SpaceRsc");
    sliderAbilityRsc = self.Find("ItemAbility");
    spaceObjAbility = self.Find("SpaceAbility");
    perkRscItem.Init(self.Find("ItemPerk"));

    // The level scene is the only game scene: the life and wave counters always show.
    // The life shown is the player's own, not the nominal 20 the enemy's lives are reckoned from.
    UpdateLifeDisplay(GameControl::GetCurrentLife());
    // Shows the first wave until onNewWaveE reports a number.
    UpdateWaveDisplay(1);
    // Tracks the spacer after the last counter shown: the life spacer, or the resource spacer once
    // resource counters exist. It is hidden below if no perk counter follows.
    engine::GameObject* lastSpacer = spaceObjLife.get();

    rscItemList.clear();
    HudItem first;
    first.Init(self.Find("ItemRsc"));
    if (engine::GameObject* r0 = first.root()) {
        rscItemList.push_back(first);
        const int count = RscManager::GetResourceCount();
        const int base = r0->siblingIndex();
        for (int i = 0; i < count; ++i) {
            if (i > 0) {
                // The scene's own item serves as resource 0 and as the template for the others.
                engine::GameObject* clone = self.world().Instantiate(*r0, r0->parent());
                clone->SetName("ItemRsc" + std::to_string(i));
                HudItem item;
                item.Init(clone);
                rscItemList.push_back(item);
            }
            DrawResourceIcon(rscItemList[size_t(i)].imgMain.get(), i, RscManager::GetRscIcon(i));
            // Places the counters side by side from the template's position. With a base of 4 and
            // three resources they get sibling indices 4, 5 and 6, ahead of whatever followed the
            // template.
            rscItemList[size_t(i)].root()->SetSiblingIndex(base + i);
        }
        if (const std::vector<int>* list = RscManager::GetResourceList()) {
            UpdateResourceDisplay(*list);
        }
        lastSpacer = spaceObjRsc.get();
    }
    // No ability manager runs in this game.
    ShowObject(sliderAbilityRsc.get(), false);
    ShowObject(spaceObjAbility.get(), false);

    if (HudHooks::PerkEnabled()) {
        perkRscItem.SetActive(true);
        UpdatePerkRscDisplay(HudHooks::perkRsc ? HudHooks::perkRsc() : 0);
    } else {
        perkRscItem.SetActive(false);
        // No spacer trails the last counter shown.
        ShowObject(lastSpacer, false);
    }
    started_ = true;
    Subscribe();
}

// A life of 18 with a cap of 20 reads "18/20" when capped and "18" otherwise.
std::string UIHUD::LifeText(int life, bool capped, int cap) {
    std::string s = std::to_string(life);
    return capped ? s + "/" + std::to_string(cap) : s;
}

// Wave 3 of 10 reads "3/10"; in endless mode the total is left out and it reads "3".
std::string UIHUD::WaveText(int wave, bool endless, int total) {
    std::string s = std::to_string(wave);
    return endless ? s : s + "/" + std::to_string(total);
}

void UIHUD::UpdateLifeDisplay(int life) {
    lifeItem.SetText(LifeText(life, GameControl::CapLife(), GameControl::GetLifeCap()));
}

void UIHUD::UpdateWaveDisplay(int wave) {
    waveItem.SetText(WaveText(wave, SpawnManager::IsEndlessMode(), SpawnManager::GetTotalWaveCount()));
}

void UIHUD::UpdateResourceDisplay(const std::vector<int>& values) {
    // Stops at the shorter of the two lists, so surplus values are ignored and counters without a
    // value keep their text.
    for (size_t i = 0; i < rscItemList.size() && i < values.size(); ++i) {
        rscItemList[i].SetText(std::to_string(values[i]));
    }
}

void UIHUD::UpdatePerkRscDisplay(int value) {
    perkRscItem.SetText(std::to_string(value));
}

} // namespace ZORV
