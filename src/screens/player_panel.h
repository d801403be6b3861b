#pragma once
// The player's heart: it drains and shrinks back when a life is lost, with a camera shake, the damage
// flash and a hit on the player's base; a lesson can make it pulse.
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace engine {
class Image;
}

namespace ZORV {

class UnitTower;

class player_panel : public engine::Component {
    ZORV_COMPONENT(player_panel)
public:
    engine::Ref<UnitTower> player_base; // found by name when unset
    engine::Ref<engine::Image> life_img; // "ItemLife/image_life" when unset
    int count = 0;
    bool is_life_animation_needed = false;

    static inline engine::Singleton<player_panel> instance;
    static inline bool is_scaleup_animation_needed = false;
    static inline bool is_scaledown_animation_needed = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void animate_life_lost(int delta);
    static void reset_hearts();

private:
    static UnitTower* FindPlayerBase();
};

} // namespace ZORV
