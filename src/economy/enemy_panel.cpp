#include "economy/enemy_panel.h"

#include <algorithm>

#include <cmath>

#include "core/game_control.h"
#include "economy/economy_hooks.h"
#include "economy/rsc_manager.h"
#include "platform/engine/log.h"
#include "platform/ui/ui_widgets.h"
#include "platform/engine/world.h"
#include "units/attack_info.h"
#include "units/unit_tower.h"

namespace {

// The enemy money item is asked for on every gain, so the found object is remembered; it reads null
// once its scene is gone. A miss is searched again once the frame or the set of objects changed.
struct EnemyModeCache {
    engine::ObjectRef money;
    const engine::World* moneyWorld = nullptr; // a handle names an object of one world only
    const engine::World* missWorld = nullptr;
    int64_t missFrame = -1;
    size_t missObjects = 0;
};

EnemyModeCache& ModeCache() {
    static EnemyModeCache cache;
    return cache;
}

engine::GameObject* EnemyMoneyObject() {
    EnemyModeCache& c = ModeCache();
    engine::World* w = engine::World::Current();
    if (!w) {
        return nullptr;
    }
    if (c.moneyWorld == w) {
        if (engine::GameObject* o = c.money.get()) {
            return o;
        }
    }
    const int64_t frame = w->clock().frameCount();
    if (c.missWorld == w && c.missFrame == frame && c.missObjects == w->AliveObjectCount()) {
        return nullptr;
    }
    engine::GameObject* o = w->FindPath(enemy_panel::kMoneyPath);
    c.money = o;
    c.moneyWorld = w;
    if (!o) {
        c.missWorld = w;
        c.missFrame = frame;
        c.missObjects = w->AliveObjectCount();
    }
    return o;
}

} // namespace

void enemy_panel::VisitFields(engine::FieldVisitor& v) {
    v.Field("money_txt", money_txt);
    v.Field("life_txt", life_txt);
    v.Field("wave_txt", wave_txt);
    v.Field("life_img", life_img);
    v.Field("is_life_animation_needed", is_life_animation_needed);
    v.Field("enemy_base", enemy_base);
}

void enemy_panel::Awake() {
    instance.Set(this);
}

void enemy_panel::OnDestroy() {
    instance.Release(this);
}

engine::Text* enemy_panel::FindText(const char* path) const {
    // Under the panel first: the player's corner may reuse the same item names.
    engine::GameObject* o = gameObject().Find(path);
    if (!o) {
        o = gameObject().world().FindPath(path);
    }
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

void enemy_panel::Start() {
    if (life_txt || money_txt) {
        return;
    }
    if (is_enemy_mode_avaiable()) {
        life_txt = FindText("ItemLife/Text");
        money_txt = FindText("money/Text");
        engine::GameObject* img = gameObject().Find("ItemLife/Image");
        if (!img) {
            img = gameObject().world().FindPath("ItemLife/Image");
        }
        life_img = img ? img->GetComponent<engine::Image>() : nullptr;
        current_money = int(std::floor(kf_money * float(ZORV::RscManager::GetMoney())));
        set_life_value();
        update_counters();
    } else if (!wave_txt) {
        wave_txt = FindText("ItemWave/Text");
    }
}

void enemy_panel::Update() {
    if (is_life_animation_needed) {
        AnimateHeart();
    }
}

// Counted in frames: at 60 frames per second the heart shrinks from 1.6 to 1 in about two thirds of a
// second and then pops back.
void enemy_panel::AnimateHeart() {
    engine::Image* img = life_img.get();
    if (!img) {
        is_life_animation_needed = false;
        return;
    }
    img->fillAmount -= kHeartStep;
    const float s = 1 + kHeartGrowth * img->fillAmount;
    img->transform().SetLocalScale({s, s, 1});
    if (img->fillAmount < kHeartStop) {
        is_life_animation_needed = false;
        img->fillAmount = 1;
        img->transform().SetLocalScale({1, 1, 1});
    }
}

// ------------------------------------------------------------------------------------ class-wide

bool enemy_panel::is_enemy_mode_avaiable() {
    engine::GameObject* o = EnemyMoneyObject();
    return o && o->activeInHierarchy();
}

void enemy_panel::update_money(int delta) {
    if (!is_enemy_mode_avaiable()) {
        return;
    }
    current_money += delta;
    if (enemy_panel* p = instance.get()) {
        p->update_counters();
    }
}

void enemy_panel::substract_life(int delta) {
    if (ZORV::GameControl::IsGameOver()) {
        return;
    }
    current_life -= delta;
    if (current_life <= 0 && is_enemy_mode_avaiable()) {
        // The counter shows the empty base under the end-of-level screen, not the last life it had.
        if (enemy_panel* p = instance.get()) {
            p->update_counters();
        }
        // The winner follows the player's own lives, so this is the player's win.
        ZORV::GameControl::EndGame();
        return;
    }
    enemy_panel* p = instance.get();
    if (!p) {
        return;
    }
    if (ZORV::UnitTower* base = p->FindEnemyBase()) {
        // A token hit, only for the base's hit reaction.
        base->ApplyAttack(ZORV::AttackInfo(1.f));
    }
    p->update_counters();
}

ZORV::UnitTower* enemy_panel::FindEnemyBase() {
    if (ZORV::UnitTower* t = enemy_base.get()) {
        return t;
    }
    static std::vector<ZORV::UnitTower*> towers;
    ZORV::EconomyHooks::ActiveTowers(towers);
    for (ZORV::UnitTower* t : towers) {
        if (t && t->isActiveAndEnabled() && t->unitName.find("Enemy Base") != std::string::npos) {
            enemy_base = ZORV::UnitTower::RefOf(t);
            return t;
        }
    }
    return nullptr;
}

void enemy_panel::set_life_value() {
    current_life = ZORV::GameControl::EnemyLifeOf(kf_life);
}

void enemy_panel::apply_strength(const ZORV::EnemyStrength& s) {
    kf_money = s.kf_money;
    kf_life = s.kf_life;
    set_life_value();
}

void enemy_panel::set_wave(int cur, int max) {
    enemy_panel* p = instance.get();
    if (!p) {
        return;
    }
    if (engine::Text* t = p->wave_txt.get()) {
        t->text = std::to_string(cur) + " / " + std::to_string(max);
    }
}

void enemy_panel::update_counters() {
    if (!is_enemy_mode_avaiable()) {
        return;
    }
    if (engine::Text* life = life_txt.get()) {
        // A last arrival may take more lives than were left; the base shows none.
        std::string value = std::to_string(std::max(current_life, 0));
        if (life->text != value) {
            const bool fast =
                float(gameObject().world().clock().timeScale()) == ZORV::GameControl::quick_time_scale;
            if (life->text != kLifePlaceholder && !fast) {
                is_life_animation_needed = true;
            }
            if (engine::Image* img = life_img.get()) {
                img->fillAmount = 1;
            }
            life->text = std::move(value);
        }
    }
    if (engine::Text* money = money_txt.get()) {
        money->text = std::to_string(current_money);
    }
}

void enemy_panel::update_life() {
    engine::World& w = gameObject().world();
    if (engine::GameObject* o = w.FindPath(kFullMoneyPath)) {
        if (auto* t = o->GetComponent<engine::Text>()) {
            t->text = std::to_string(current_money);
        }
    }
    if (engine::GameObject* o = w.FindPath(kFullLifePath)) {
        if (auto* t = o->GetComponent<engine::Text>()) {
            t->text = std::to_string(current_life);
        }
    }
}

void enemy_panel::ResetStatics() {
    instance.Set(nullptr);
    current_money = 0;
    current_life = 10;
    kf_money = 0.5f;
    kf_life = 0.5f;
    ModeCache() = EnemyModeCache{};
}
