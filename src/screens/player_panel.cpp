/*
 * Animates the heart image one step per Update, as a drain after a lost life or as a steady pulse.
 * animate_life_lost finds the panel through instance and starts the drain along with the shake,
 * the flash and the hit on the base; Update gives the drain priority over the pulse. The pulse
 * runs on public static flags, which reset_hearts clears.
 */
#include "screens/player_panel.h"

#include "core/game_control.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_widgets.h"
#include "screens/hud_hooks.h"
#include "screens/ui_message.h"
#include "units/attack_info.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// Counted in Updates, not seconds: 17 are waited out, then the fill drops from 1 by 0.025 until it
// is under 0.03, which takes 39 steps.
constexpr int kStartDelayFrames = 17;
constexpr float kDrainPerFrame = 0.025f;
constexpr float kGrowth = 1.6f;
constexpr float kPulseStep = 0.05f;

void SetUniformScale(engine::Image* img, float s) {
    if (img) {
        img->transform().SetLocalScale({s, s, 1});
    }
}

} // namespace

void player_panel::Awake() {
    instance.Claim(this);
}

void player_panel::OnDestroy() {
    instance.Release(this);
}

UnitTower* player_panel::FindPlayerBase() {
    for (UnitTower* t : TowerManager::GetActiveTowerList()) {
        if (t && t->unitName.find("Player Base") != std::string::npos) {
            return t;
        }
    }
    return nullptr;
}

void player_panel::Start() {
    if (!player_base) {
        player_base = UnitTower::RefOf(FindPlayerBase());
    }
    if (!life_img) {
        engine::GameObject* o = gameObject().world().FindPath("ItemLife/image_life");
        life_img = o ? o->GetComponent<engine::Image>() : nullptr;
    }
}

// The argument is ignored: one call plays one hit, whatever number is passed. The camera shakes
// even when there is no panel.
void player_panel::animate_life_lost(int) {
    if (HudHooks::shakeCamera) {
        HudHooks::shakeCamera();
    }
    player_panel* p = instance.get();
    if (!p) {
        return;
    }
    dmg_scr::Show();
    if (!p->player_base) {
        p->player_base = UnitTower::RefOf(FindPlayerBase());
    }
    // A level without the player's base still loses the life; only the hit on the base is skipped.
    if (UnitTower* base = p->player_base.get()) {
        base->ApplyAttack(AttackInfo(1));
    } else {
        engine::LogDebug("player_panel: no player base to show the hit on");
    }
    // At the quick time scale no new drain starts, though the refill below still applies. A loss
    // during a running drain refills the heart but leaves count alone, so the start delay is not
    // repeated.
    if (engine::Time::timeScale() != double(GameControl::quick_time_scale)) {
        p->is_life_animation_needed = true;
    }
    if (engine::Image* img = p->life_img.get()) {
        img->fillAmount = 1;
    }
}

void player_panel::reset_hearts() {
    is_scaleup_animation_needed = false;
    is_scaledown_animation_needed = false;
    if (player_panel* p = instance.get()) {
        SetUniformScale(p->life_img.get(), 1);
    }
}

void player_panel::Update() {
    engine::Image* img = life_img.get();
    if (!img) {
        return;
    }
    if (is_life_animation_needed) {
        if (count < kStartDelayFrames) {
            ++count;
            return;
        }
        img->fillAmount -= kDrainPerFrame;
        // Scale follows fill, so the heart jumps up and shrinks back: 1 + 1.6 * 0.975 = 2.56 on
        // the first step, 1.08 at a fill of 0.05.
        SetUniformScale(img, 1 + kGrowth * img->fillAmount);
        if (img->fillAmount < 0.03f) {
            is_life_animation_needed = false;
            img->fillAmount = 1;
            SetUniformScale(img, 1);
            count = 0;
        }
        return;
    }
    const float x = img->transform().localScale().x;
    if (is_scaleup_animation_needed) {
        const float s = x + kPulseStep;
        // The step that passes a limit is still applied and the direction flips for the next one,
        // so the scale slightly overshoots 1.6 and 0.4. It is read back from the image, so a pulse
        // goes on from the size it finds.
        if (s > 1.6f) {
            is_scaleup_animation_needed = false;
            is_scaledown_animation_needed = true;
        }
        SetUniformScale(img, s);
    } else if (is_scaledown_animation_needed) {
        const float s = x - kPulseStep;
        if (s < 0.4f) {
            is_scaledown_animation_needed = false;
            is_scaleup_animation_needed = true;
        }
        SetUniformScale(img, s);
    }
}

} // namespace ZORV
