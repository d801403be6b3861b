#pragma once
// A card hand without a scene: prototypes by name, an engine for the seeded generator, and helpers that
// run the animation chain frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_hand.h"
#include "cards/card_hooks.h"
#include "core/game_control.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_purchase.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "support/warnings.h"
#include "units/battle_hooks.h"

namespace cards_test {

using ZORV::CardHand;
using ZORV::Hand;

inline void ResetAll() {
    CardHand::ResetStatics();
    ZORV::CardHooks::Clear();
    ZORV::EconomyHooks::Clear();
    ZORV::EnemyPurchase::ResetStatics();
    ZORV::GameControl::ResetStatics();
    ZORV::TowerManager::is_need_to_process_animation = false;
    ZORV::BattleHooks::Clear();
}

struct CardTest : ::testing::Test {
    zorv_test::Warnings warnings;
    engine::Engine eng{engine::EngineOptions{}};
    CardHand hand;
    bool enemySide = true;

    CardTest() {
        ResetAll();
        ZORV::CardHooks::enemy_side = [this] { return enemySide; };
        ZORV::GameControl::current_lvl = 10;
    }
    ~CardTest() override { ResetAll(); }

    // Cards in this order; a name containing "Factory" makes an attack card, "Enemy" an enemy card.
    void AddCards(const std::vector<std::string>& names, float cost = 10) {
        for (const std::string& n : names) {
            ZORV::CardProto p;
            p.unitName = n;
            p.is_enemy = n.find("Enemy") != std::string::npos;
            p.is_resource = n.find("Factory") != std::string::npos;
            p.cost = cost;
            hand.buildableList.push_back(p);
            hand.buildButtons.emplace_back();
        }
    }
    // Steps the running animation chain to its end; the frames it took.
    int RunChain(int cap = 2000) {
        int frames = 0;
        while (hand.is_animation_running && frames < cap) {
            hand.anim_processing();
            ++frames;
        }
        return frames;
    }
    // The card ids in hand slots 2 ... n + 1 of a hand (-1 for a free slot).
    std::vector<int> Slots(Hand h) const {
        std::vector<int> out;
        for (int code = 2; code <= CardHand::available_player_hand_slots + 1; ++code) {
            out.push_back(hand.get_card_id_by_slot_index(h, code, false));
        }
        return out;
    }
};

} // namespace cards_test
