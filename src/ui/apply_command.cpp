#include "ui/apply_command.h"

#include "cards/ui_build_button.h"
#include "core/game_control.h"
#include "core/text_localization.h"
#include "economy/economy_hooks.h"
#include "economy/rsc_manager.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "map/build_platform.h"
#include "platform/engine/log.h"
#include "platform/physics/queries.h"
#include "ui/ui_actions.h"
#include "presentation/camera_control.h"
#include "ui/ui_control.h"
#include "progression/perk_manager.h"
#include "units/unit_tower.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

void Refuse(std::string_view message) {
    engine::LogInfo("refused: ", text_localization::get_locale(Language::English, message));
    GameControl::InvalidAction(text_localization::get_locale(message));
}

// The money message only once the level accepts interaction, as a refused drop or upgrade does.
void RefuseMoney() {
    if (EconomyHooks::IsInteractAvailable()) {
        Refuse(text_localization::insuffiecent_res);
    } else {
        engine::LogInfo("refused: not enough money");
    }
}

// A new tower begins its construction a frame after it starts; until then it takes neither a sale nor an
// upgrade, which that beginning would overwrite.
bool AwaitsStart(const UnitTower* t) {
    return t->constructState == _ConstructState::Build && t->InConstruction() && !t->is_build_in_progress;
}

// The drop of `proto` on the command's target: the spot, then the money, then the build, which pays.
bool DropOn(UnitTower* proto, const PlayerCommand& c) {
    const CommandTarget t = ResolveCommandTarget(c);
    // The player holds no card of the enemy's towers.
    if (proto->is_enemy() || !t.platform || !NodeHasRoom(t.platform, t.node, proto->IsResource())) {
        Refuse(text_localization::invalid_pb);
        return false;
    }
    const SelectInfo s = TowerManager::NodeAnswer(t.platform, t.node);
    if (!s.HasValidPoint() || !s.AvailableForBuild() || !s.CanBuildTower(proto->prefabID)) {
        Refuse(text_localization::invalid_pb);
        return false;
    }
    if (!RscManager::HasSufficientRsc(proto->GetCost())) {
        RefuseMoney();
        return false;
    }
    if (!TowerManager::BuildTower(proto, t.platform, t.node, true).ok) {
        RefuseMoney();
        return false;
    }
    SelectControl::ClearUnit();
    return true;
}

UnitTower* Prototype(int index, const char* action) {
    if (!TowerManager::instance) {
        engine::LogWarning(action, ": the scene has no tower manager");
        return nullptr;
    }
    if (TowerManager::UseFreeFormMode()) {
        engine::LogWarning(action, ": free-form placement has no cells to name; nothing built");
        return nullptr;
    }
    const std::vector<UnitTower*> list = TowerManager::GetBuildableList();
    if (index < 0 || index >= int(list.size()) || !list[size_t(index)]) {
        engine::LogWarning(action, ": no buildable prototype ", index, " (", list.size(), " offered)");
        return nullptr;
    }
    return list[size_t(index)];
}

// A card from a hand slot, dropped on the target; the hand discards it and deals when the build went
// through, and takes it back when it was refused.
bool PlayFromHand(CardHand& hand, int id, const PlayerCommand& c) {
    UnitTower* proto = Prototype(id, "card");
    if (!proto) {
        return false;
    }
    if (c.take) {
        UIBuildButton* panel = UIBuildButton::instance.get();
        return panel && panel->TakeUp(id, false);
    }
    if (c.cancel) {
        // Carried out when the card goes back to its slot, which is what a cancel asks for.
        const bool back = CardHand::is_hand_slot(c.rightHand ? Hand::Right : Hand::Left, id);
        hand.PlayCard(id, [] { return false; });
        return back;
    }
    if (!c.point && c.platform.empty()) {
        return hand.PlayCard(id, [] {
            Refuse(text_localization::invalid_pb);
            return false;
        });
    }
    return hand.PlayCard(id, [&] { return DropOn(proto, c); });
}

// The window's drag ends its tower at the drop; a replay has no pointer to drop it with.
void EndDragTower() {
    if (TowerManager::GetDragNDropTower()) {
        TowerManager::ExitDragNDropPhase();
    }
}

bool Card(const PlayerCommand& c) {
    CardHand* hand = UIBuildButton::Hand();
    if (!hand) {
        engine::LogWarning("card: the scene has no card hand");
        return false;
    }
    const Hand side = c.rightHand ? Hand::Right : Hand::Left;
    const int id = c.card >= 0 ? c.card : hand->get_card_id_by_hand_index(side, c.slot);
    if (id < 0 || !CardHand::is_hand_slot(side, id)) {
        engine::LogInfo("card: no such card in the ", c.rightHand ? "right" : "left", " hand's slots");
        Refuse(text_localization::invalid_pb);
        return false;
    }
    if (!c.take) {
        EndDragTower();
    }
    return PlayFromHand(*hand, id, c);
}

// With a card hand, the card of that prototype is played if it is in a hand slot. A scene without a card
// panel has no hands, and builds the prototype directly.
bool Place(const PlayerCommand& c) {
    UnitTower* proto = Prototype(c.prototype, "place");
    if (!proto) {
        return false;
    }
    CardHand* hand = UIBuildButton::Hand();
    if (!hand) {
        return DropOn(proto, c);
    }
    if (!CardHand::is_hand_slot(Hand::Left, c.prototype) && !CardHand::is_hand_slot(Hand::Right, c.prototype)) {
        engine::LogInfo("place: the card of prototype ", c.prototype, " is not in a hand");
        Refuse(text_localization::invalid_pb);
        return false;
    }
    return PlayFromHand(*hand, c.prototype, c);
}

// The tower panel's buttons act on the player's own towers only.
UnitTower* PlayerTower(const PlayerCommand& c) {
    UnitTower* t = TowerAt(ResolveCommandTarget(c));
    if (!t) {
        engine::LogInfo(ActionName(c.action), ": no tower there");
        return nullptr;
    }
    if (t->is_enemy()) {
        engine::LogInfo(ActionName(c.action), ": ", t->unitName, " is the enemy's");
        return nullptr;
    }
    return t;
}

bool Sell(const PlayerCommand& c) {
    UnitTower* t = PlayerTower(c);
    if (!t) {
        return false;
    }
    if (IsBaseTower(t) || t->disableSelling || t->is_selling || AwaitsStart(t)) {
        engine::LogInfo("sell: ", t->unitName, " cannot be sold now");
        return false;
    }
    t->Sell();
    SelectControl::ClearUnit();
    return true;
}

bool Upgrade(const PlayerCommand& c) {
    UnitTower* t = PlayerTower(c);
    if (!t) {
        return false;
    }
    if (t->is_selling) {
        engine::LogInfo("upgrade: ", t->unitName, " is being sold");
        return false;
    }
    if (t->is_upgrade_in_progress) {
        Refuse(text_localization::upgrade_in_progress);
        return false;
    }
    if (t->is_build_in_progress || AwaitsStart(t)) {
        Refuse(text_localization::build_in_progress);
        return false;
    }
    // A level step is the only option of its tower; a type change offers one per template.
    const int type = t->GetUpgradeType();
    if (type < 0 || c.option >= t->GetUpgradeOptionCount() || (type == 1 && !t->ReadyForUpgrade(c.option))) {
        Refuse(text_localization::upgrade_unaviable);
        return false;
    }
    if (!RscManager::HasSufficientRsc(t->GetUpgradeCost(c.option)) || !t->Upgrade(c.option, true)) {
        RefuseMoney();
        return false;
    }
    SelectControl::ClearUnit();
    return true;
}

bool SetTargetMode(const PlayerCommand& c) {
    UnitTower* t = PlayerTower(c);
    if (!t) {
        return false;
    }
    if (!t->IsTurret()) {
        engine::LogInfo("target_mode: ", t->unitName, " does not aim");
        return false;
    }
    t->targetMode = _TargetMode(c.mode);
    return true;
}

// Any tower may be looked at, the enemy's too; no target clears the selection.
bool Select(const PlayerCommand& c) {
    if (!c.point && c.platform.empty()) {
        SelectControl::ClearUnit();
        UIControl::OnSelectionApplied(nullptr);
        return true;
    }
    UnitTower* t = TowerAt(ResolveCommandTarget(c));
    if (!t) {
        engine::LogInfo("select: no tower there");
        return false;
    }
    SelectControl::SelectUnit(t);
    UIControl::OnSelectionApplied(t);
    return true;
}

// The perk screen offers the purchase only for a perk that is available; the purchase itself refuses the
// unaffordable and the bought.
bool BuyPerk(const PlayerCommand& c) {
    const int idx = PerkManager::GetPerkIndex(c.perk);
    Perk* p = PerkManager::GetPerkFromList(idx);
    if (!p) {
        engine::LogWarning("perk: the scene has no perk ", c.perk);
        return false;
    }
    if (p->IsPurchased()) {
        engine::LogInfo("perk: '", p->name, "' is already purchased");
        return false;
    }
    if (!p->IsAvailable()) {
        const std::string why = p->GetDespUnavailable();
        engine::LogInfo("refused: ", why);
        GameControl::InvalidAction(why);
        return false;
    }
    return PerkManager::PurchasePerk(idx);
}

bool NextWave() {
    const int wave = SpawnManager::GetCurrentWaveIndex();
    const bool started = GameControl::HasGameStarted(), over = GameControl::IsGameOver();
    SpawnManager::Spawn();
    return wave != SpawnManager::GetCurrentWaveIndex() || started != GameControl::HasGameStarted() ||
           over != GameControl::IsGameOver();
}

} // namespace

bool IsBaseTower(const UnitTower* t) {
    return t->is_base() || t->name() == "Tower_Block_base" || t->name() == "Enemy_Tower_Block_base";
}

BuildPlatform* FindPlatform(std::string_view name) {
    for (const auto& r : TowerManager::platform_list) {
        if (r && r->name() == name) {
            return r.get();
        }
    }
    return nullptr;
}

CommandTarget ResolveCommandTarget(const PlayerCommand& c) {
    CommandTarget t;
    if (!c.point) {
        t.platform = FindPlatform(c.platform);
        t.node = t.platform && t.platform->GetNode(c.node) ? c.node : -1;
        if (t.node < 0) {
            t.platform = nullptr;
        }
        return t;
    }
    // Straight down onto the point: the cell a click over it would find.
    constexpr float kAbove = 1000;
    engine::Hit hit;
    const engine::Vec3 from = *c.point + engine::Vec3{0, kAbove, 0};
    if (!engine::Physics::Raycast(from, engine::Vec3{0, -1, 0}, 2 * kAbove, TowerManager::maskPlatform,
                                  &hit) ||
        !hit.object) {
        return t;
    }
    BuildPlatform* p = hit.object->GetComponent<BuildPlatform>();
    NodeTD* n = p ? p->GetNearestNode(p->GetTilePos(hit.point, TowerManager::GetGridSize()), 0) : nullptr;
    if (n) {
        t.platform = p;
        t.node = n->ID;
    }
    return t;
}

UnitTower* TowerAt(const CommandTarget& t) {
    NodeTD* n = t.platform ? t.platform->GetNode(t.node) : nullptr;
    engine::GameObject* o = n ? n->GetTower().get() : nullptr;
    return o ? o->GetComponent<UnitTower>() : nullptr;
}

bool NodeHasRoom(BuildPlatform* platform, int node, bool resource) {
    auto fullRing = [](const NodeTD* n) {
        return n && n->HasNeighbourArrays() && n->neighbourCount == NodeTD::kMaxNeighbours;
    };
    const NodeTD* n = platform ? platform->GetNode(node) : nullptr;
    if (!fullRing(n)) {
        return false;
    }
    if (resource) {
        for (int k = 0; k < NodeTD::kMaxNeighbours; ++k) {
            if (!fullRing(platform->GetNode(n->neighbourNode[size_t(k)]))) {
                return false;
            }
        }
    }
    return true;
}

// A platform the tower manager knows is named; any other (a tower's own one-node platform) is reached
// by the point straight above the cell.
void SetCommandTarget(PlayerCommand& c, BuildPlatform* p, int node) {
    if (p && FindPlatform(p->name()) == p) {
        c.platform = p->name();
        c.node = node;
        c.point.reset();
        return;
    }
    NodeTD* n = p ? p->GetNode(node) : nullptr;
    c.point = n ? n->pos : engine::Vec3{};
}

// The node a tower stands on, or the point of the tower itself.
void SetCommandTarget(PlayerCommand& c, const UnitTower* t) {
    engine::GameObject* po = t->buildPlatform.get();
    BuildPlatform* p = po ? po->GetComponent<BuildPlatform>() : nullptr;
    if (p && p->GetNode(t->nodeID)) {
        SetCommandTarget(c, p, t->nodeID);
    } else {
        c.point = t->GetPos();
    }
}

namespace {

bool Apply(const PlayerCommand& c) {
    // The end-of-level screen's buttons are what a finished game still answers.
    if (c.action == CommandAction::Press) {
        return UIActions::Run(c.button);
    }
    if (GameControl::IsGameOver()) {
        engine::LogInfo(ActionName(c.action), ": the game is over");
        return false;
    }
    switch (c.action) {
    case CommandAction::Place:
        return Place(c);
    case CommandAction::Sell:
        return Sell(c);
    case CommandAction::Upgrade:
        return Upgrade(c);
    case CommandAction::Select:
        return Select(c);
    case CommandAction::TargetMode:
        return SetTargetMode(c);
    case CommandAction::Card:
        return Card(c);
    case CommandAction::NextWave:
        return NextWave();
    case CommandAction::Speed:
        if (CommandHooks::speed) {
            CommandHooks::speed(c.fast);
        } else if (c.fast) {
            GameControl::SetFastSpeed();
        } else {
            GameControl::SetNormalSpeed();
        }
        return true;
    case CommandAction::Perk:
        return BuyPerk(c);
    case CommandAction::Pause:
        if (CommandHooks::pause) {
            CommandHooks::pause(c.pause);
        } else if (c.pause) {
            GameControl::SetPauseSpeed();
        } else {
            GameControl::SetNormalSpeed();
        }
        return true;
    case CommandAction::Press:
        break;
    case CommandAction::SwitchMap:
        return CameraControl::switch_map();
    }
    return false;
}

} // namespace

bool ApplyCommand(const PlayerCommand& c) {
    const bool applied = Apply(c);
    if (CommandHooks::after_command) {
        CommandHooks::after_command(c, applied);
    }
    return applied;
}

} // namespace ZORV
