#include "autoplay/autoplay.h"

#include <algorithm>
#include <limits>

#include "autoplay/board.h"
#include "cards/card_hand.h"
#include "core/game_control.h"
#include "economy/economy_hooks.h"
#include "economy/rsc_manager.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "presentation/camera_control.h"
#include "progression/perk.h"
#include "progression/perk_manager.h"
#include "ui/apply_command.h"
#include "ui/command_runner.h"
#include "tutorials/lessons.h"
#include "ui/ui_actions.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"
#include "waves/wave_hooks.h"

namespace ZORV {

namespace {

constexpr const char* kTutorialSkip = "tutorial.skip";
constexpr const char* kTutorialNext = "tutorial.next";
// Game seconds the bot waits for a lesson level's first skippable panel.
constexpr double kLessonWait = 60.0;
// Towers are worth more than factories to a side that must first survive: this much more is spent on
// them before the next factory.
constexpr float kDefenceShare = 1.4f;
// A wave is called early only while the player keeps most of the lives.
constexpr int kSafeLives = 14;

float Money() { return float(RscManager::GetMoney()); }

float CostOf(const UnitTower* t) {
    const std::vector<float> c = t->GetCost();
    return c.empty() ? 0.0f : c[0];
}

struct HandCard {
    bool rightHand = false;
    int id = -1;
    UnitTower* proto = nullptr;
    float cost = 0;
};

// The cards a person sees face up in the hand slots and could drag now.
std::vector<HandCard> CardsInHand() {
    std::vector<HandCard> out;
    CardHand* hand = CardHand::instance;
    if (!hand) {
        return out;
    }
    const std::vector<UnitTower*> buildable = TowerManager::GetBuildableList();
    for (Hand side : {Hand::Left, Hand::Right}) {
        for (int i = 1; i <= CardHand::available_player_hand_slots; ++i) {
            const int id = hand->get_card_id_by_hand_index(side, i);
            if (id < 0 || id >= int(buildable.size()) || !buildable[size_t(id)]) {
                continue;
            }
            // A card greyed by its tower limit cannot be taken up.
            if (size_t(id) < hand->buildButtons.size() && !hand->buildButtons[size_t(id)].interactable) {
                continue;
            }
            UnitTower* proto = buildable[size_t(id)];
            out.push_back({side == Hand::Right, id, proto, CostOf(proto)});
        }
    }
    return out;
}

int EnemyUnitsOnPlayersMap() {
    int n = 0;
    if (const auto* list = SpawnManager::GetActiveUnitList()) {
        for (const auto& r : *list) {
            if (const Unit* u = r.get(); u && u->is_orange()) {
                ++n;
            }
        }
    }
    return n;
}

} // namespace

bool ParseAutoplayStyle(const std::string& name, AutoplayStyle& out) {
    if (name.empty() || name == "full") {
        out = AutoplayStyle::Full;
        return true;
    }
    if (name == "cheap") {
        out = AutoplayStyle::Cheap;
        return true;
    }
    return false;
}

Autoplay::Autoplay(AutoplayStyle style, uint64_t seed) : style_(style), rng_(seed ^ 0x5eedb07ull) {}

bool Autoplay::MayAct() {
    if (!GameControl::instance || GameControl::IsGameOver() || GameControl::IsGamePaused()) {
        return false;
    }
    if (!EconomyHooks::IsInteractAvailable()) {
        return false;
    }
    if (const CardHand* hand = CardHand::instance; hand && (hand->is_animation_running || hand->is_dnd_in_progress)) {
        return false;
    }
    return !TowerManager::InDragNDropPhase();
}

void Autoplay::Send(PlayerCommand c) {
    ++counts_.sent;
    SendPlayerCommand(std::move(c));
}

void Autoplay::Tick(engine::Engine& eng) {
    const double now = eng.world().clock().time();
    // A person skips the lessons with the skip button of the first panel that has one, so the bot waits
    // for that panel: pressed before it opens, the skip does nothing and the lessons would then hold the
    // game (a window's level opens its first panel a few frames later than a headless one).
    if (GameControl::instance && GameControl::is_in_tutorial_mode && !skipSent_ && UIActions::Has(kTutorialSkip)) {
        if (Lessons::SkippableOpen()) {
            // At once, whatever the pace: a frozen game's clock would keep the next action a minute away.
            SkipTutorial();
            nextAction_ = now + kActionInterval;
            return;
        }
        // Until then it leaves the level alone: a card played first would fly the view away from the
        // lesson's own flight, and the lesson would wait for it. A level whose lessons never come is
        // played after a minute.
        if (EconomyHooks::IsInteractAvailable()) {
            if (lessonWaitFrom_ < 0) {
                lessonWaitFrom_ = now;
            }
            if (now - lessonWaitFrom_ < kLessonWait) {
                return;
            }
        }
    }
    // A panel that asks only to be read and closed (level 5's reminder, the closing panels) freezes the
    // game until its next button is pressed; a person presses it, at once.
    ++ticks_;
    if (Lessons::OnlyNextOpen() && UIActions::Has(kTutorialNext) && ticks_ >= nextPressTick_) {
        // One press, then half a second of frames for the panel to go before another.
        nextPressTick_ = ticks_ + 30;
        PlayerCommand c;
        c.action = CommandAction::Press;
        c.button = kTutorialNext;
        Send(c);
        return;
    }
    if (now < nextAction_) {
        return;
    }
    // The pause speed alone (a game frozen by a lesson or a dialog) holds a person back too.
    if (!MayAct() || eng.world().clock().timeScale() <= 1.5 * GameControl::kMinPauseTimeScale) {
        return;
    }
    bool acted = false;
    if (style_ == AutoplayStyle::Cheap) {
        acted = PlayCheapest();
    } else {
        acted = BuyPerk() || PlayCard() || Upgrade() || CallWave(now);
    }
    if (acted) {
        nextAction_ = now + (counts_.switches > 0 && lastWasSwitch_ ? kSwitchSettle : kActionInterval);
    }
}

bool Autoplay::SkipTutorial() {
    skipSent_ = true;
    ++counts_.skips;
    PlayerCommand c;
    c.action = CommandAction::Press;
    c.button = kTutorialSkip;
    Send(c);
    return true;
}

bool Autoplay::BuyPerk() {
    std::vector<Perk>* perks = PerkManager::GetPerkList();
    if (!perks) {
        return false;
    }
    Perk* best = nullptr;
    for (Perk& p : *perks) {
        if (p.IsPurchased() || !p.IsAvailable() || !p.HasSufficientRsc()) {
            continue;
        }
        if (!best || p.GetPurchaseCost() < best->GetPurchaseCost()) {
            best = &p;
        }
    }
    if (!best) {
        return false;
    }
    ++counts_.perks;
    PlayerCommand c;
    c.action = CommandAction::Perk;
    c.perk = best->prefabID;
    Send(c);
    return true;
}

bool Autoplay::Drop(bool rightHand, int card, BuildPlatform* platform, int node) {
    // A card lands on the map on view: a person looks at the other map first.
    if (autoplay::OnEnemyMap(platform) == CameraControl::IsInTowersMode()) {
        ++counts_.switches;
        lastWasSwitch_ = true;
        PlayerCommand c;
        c.action = CommandAction::SwitchMap;
        Send(c);
        return true;
    }
    lastWasSwitch_ = false;
    ++counts_.cards;
    PlayerCommand c;
    c.action = CommandAction::Card;
    c.rightHand = rightHand;
    c.card = card;
    // Aimed at the cell's point, as a drop of the pointer is: a recording that starts in the menu is
    // checked against the menu's scene, which knows no platform by name.
    c.point = platform->GetNode(node)->pos;
    Send(c);
    return true;
}

bool Autoplay::PlayCard() {
    const float money = Money();
    const std::vector<HandCard> hand = CardsInHand();
    const HandCard* tower = nullptr;
    const HandCard* factory = nullptr;
    // The dearest affordable card of each hand: dearer cards are the stronger ones.
    for (const HandCard& h : hand) {
        if (h.cost > money) {
            continue;
        }
        const HandCard*& slot = h.proto->IsResource() ? factory : tower;
        if (!slot || h.cost > slot->cost) {
            slot = &h;
        }
    }
    const bool wantTower = tower && (!factory || spentDefence_ <= kDefenceShare * spentAttack_);
    for (const HandCard* h : wantTower ? std::vector{tower, factory} : std::vector{factory, tower}) {
        if (!h) {
            continue;
        }
        autoplay::Cell cell;
        if (h->proto->IsResource()) {
            cell = autoplay::AnyCell(h->proto, rng_);
        } else {
            cell = autoplay::BestDefenceCell(h->proto, autoplay::SampleDefendedRoutes(), rng_);
        }
        if (!cell.platform) {
            continue;
        }
        if (Drop(h->rightHand, h->id, cell.platform, cell.node) && !lastWasSwitch_) {
            (h->proto->IsResource() ? spentAttack_ : spentDefence_) += h->cost;
        }
        return true;
    }
    return false;
}

bool Autoplay::PlayCheapest() {
    const std::vector<HandCard> hand = CardsInHand();
    const HandCard* cheapest = nullptr;
    for (const HandCard& h : hand) {
        if (!cheapest || h.cost < cheapest->cost) {
            cheapest = &h;
        }
    }
    if (!cheapest || cheapest->cost > Money()) {
        return false;
    }
    const autoplay::Cell cell = cheapest->proto->IsResource()
                          ? autoplay::AnyCell(cheapest->proto, rng_)
                          : autoplay::BestDefenceCell(cheapest->proto, autoplay::SampleDefendedRoutes(), rng_);
    return cell.platform && Drop(cheapest->rightHand, cheapest->id, cell.platform, cell.node);
}

bool Autoplay::Upgrade() {
    // Upgrades use money the hands cannot: only what is left above the cheapest card waiting in a hand.
    float cheapestCard = std::numeric_limits<float>::max();
    for (const HandCard& h : CardsInHand()) {
        cheapestCard = std::min(cheapestCard, h.cost);
    }
    const float money = Money();
    UnitTower* pick = nullptr;
    int option = 0;
    float pickCost = 0;
    for (UnitTower* t : TowerManager::GetActiveTowerList()) {
        if (!t || t->is_enemy() || IsBaseTower(t) || t->is_selling || t->is_upgrade_in_progress ||
            t->is_build_in_progress || t->InConstruction()) {
            continue;
        }
        const int type = t->GetUpgradeType();
        if (type < 0) {
            continue;
        }
        int opt = 0;
        if (type == 1) {
            std::vector<int> ready;
            for (int k = 0; k < t->GetUpgradeOptionCount(); ++k) {
                if (t->ReadyForUpgrade(k)) {
                    ready.push_back(k);
                }
            }
            if (ready.empty()) {
                continue;
            }
            opt = ready[size_t(rng_.Range(0, int(ready.size())))];
        }
        const std::vector<float> cost = t->GetUpgradeCost(opt);
        const float c = cost.empty() ? 0.0f : cost[0];
        if (c > money || (money - c < cheapestCard && cheapestCard <= money)) {
            continue;
        }
        // The cheapest step first: every level step adds about as much as the last.
        if (!pick || c < pickCost) {
            pick = t;
            option = opt;
            pickCost = c;
        }
    }
    if (!pick) {
        return false;
    }
    ++counts_.upgrades;
    PlayerCommand c;
    c.action = CommandAction::Upgrade;
    c.option = option;
    c.point = pick->GetPos();
    Send(c);
    return true;
}

bool Autoplay::CallWave(double now) {
    SpawnManager* sm = SpawnManager::instance.get();
    if (!sm || !sm->readyToSpawn || now - lastWave_ < kNextWaveInterval) {
        return false;
    }
    // Without an enemy side there is no race to win: the waves come when they come.
    if (!WaveHooks::EnemyMode()) {
        return false;
    }
    // Early only while the defence holds: nobody of the enemy's on the map and lives to spare.
    if (EnemyUnitsOnPlayersMap() > 0 || GameControl::GetCurrentLife() < kSafeLives) {
        return false;
    }
    lastWave_ = now;
    ++counts_.waves;
    PlayerCommand c;
    c.action = CommandAction::NextWave;
    Send(c);
    return true;
}

} // namespace ZORV
