#pragma once
// The HUD's counters: the player's lives, the wave, one counter per resource and the perk currency. Each
// listens to the event hub while enabled and redraws its label when the value changes.
#include <string>
#include <vector>

#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"
#include "screens/hud_item.h"

namespace ZORV {

class UIHUD : public engine::Component {
    ZORV_COMPONENT(UIHUD)
public:

    // Found by child name under the component's object at start.
    HudItem waveItem;            // "ItemWave"
    engine::ObjectRef spaceObjWave; // "SpaceWave"
    HudItem lifeItem;            // "ItemLife"
    engine::ObjectRef spaceObjLife; // "SpaceLife"
    std::vector<HudItem> rscItemList; // "ItemRsc", then its clones
    engine::ObjectRef spaceObjRsc;  // "SpaceRsc"
    engine::ObjectRef sliderAbilityRsc; // "ItemAbility": no ability manager runs, so it stays hidden
    engine::ObjectRef spaceObjAbility;  // "SpaceAbility"
    HudItem perkRscItem;         // "ItemPerk"

    static inline engine::Singleton<UIHUD> instance;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateLifeDisplay(int life);
    void UpdateWaveDisplay(int wave);
    void UpdateResourceDisplay(const std::vector<int>& values);
    void UpdatePerkRscDisplay(int value);

    // The label texts.
    static std::string LifeText(int life, bool capped, int cap);
    static std::string WaveText(int wave, bool endless, int total);

private:
    void Subscribe();
    Subscription<int> onLife_, onWave_, onPerk_;
    Subscription<const std::vector<int>&> onRsc_;
    bool started_ = false;
};

} // namespace ZORV
