/*
 * Carries a tower from its first frame to its removal. Build and Sell start a timer, Construction
 * counts it down in physics steps and applies the result, and TowerFunction pays out resources or
 * hits creeps once the cooldown is over. Levels, prices and durations are read through StatsAt,
 * which keeps the level inside the list. Support towers and the towers they buff hold references
 * to each other, so a tower must pass through RemoveTower before its object is destroyed. Side and
 * several special roles are read from unitName, so changing a name changes behaviour.
 */
#include "units/unit_tower.h"

#include <algorithm>
#include <limits>

#include "core/text_localization.h"
#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/render_components.h"
#include "progression/perk_manager.h"
#include "units/battle_hooks.h"
#include "units/rsc_list.h"
#include "units/unit_registry.h"

namespace ZORV {

namespace {
bool Has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// Scratch list of the tower functions; kept apart from the splash's own list because a hit splashes.
std::vector<Unit*>& TowerScratch() {
    // One list serves all towers and keeps its capacity between calls. Its contents hold only
    // until the next tower function fills it.
    static std::vector<Unit*> v;
    return v;
}
} // namespace

// The base class fields come first. The numeric names also appear in the range rows registered for
// "UnitTower", so a rename has to be made in both places.
void UnitTower::VisitFields(engine::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Field("towerType", towerType);
    v.Field("id", id);
    v.Field("targetGroup", targetGroup);
    v.Field("isPreview", isPreview);
    v.Field("prebuilt", prebuilt);
    v.Field("disableSelling", disableSelling);
    v.Field("hideInInspector", hideInInspector);
    v.Field("constructDuration", constructDuration);
    v.Field("constructRemained", constructRemained);
    v.Field("constructState", constructState);
    v.Field("limitInScene", limitInScene);
    v.Field("destroyOnTrigger", destroyOnTrigger);
    v.Field("effectBuilding", effectBuilding);
    v.Field("effectBuilt", effectBuilt);
    v.Field("effectSold", effectSold);
    v.Field("effectDestroyed", effectDestroyed);
    v.Field("soundBuilding", soundBuilding);
    v.Field("soundBuilt", soundBuilt);
    v.Field("soundUpgrading", soundUpgrading);
    v.Field("soundUpgraded", soundUpgraded);
    v.Field("soundSold", soundSold);
    v.Field("soundDestroyed", soundDestroyed);
    v.Field("radius", radius);
    v.Field("update_counter_limit", update_counter_limit);
    v.Field("unlockUpgradeViaPerk", unlockUpgradeViaPerk);
    v.Field("upgradeTowerList", upgradeTowerList);
    v.Field("nodeID", nodeID);
}

// The side is part of the name. It decides who is paid for sales and payouts, who pays for
// upgrades and which towers a support tower may buff.
bool UnitTower::is_enemy() const {
    return Has(unitName, "Enemy");
}
// Bases can be neither sold nor destroyed: Sell and Destroyed both return early for them.
bool UnitTower::is_base() const {
    return Has(unitName, "Enemy Base") || Has(unitName, "Player Base");
}
bool UnitTower::is_special() const {
    // The "Enemy ..." names contain the plain ones; both are listed as the data names them.
    for (const char* n :
         {"Guidance System", "Factory Power Plant", "Teleport Power Plant", "Enemy Guidance System",
          "Enemy Factory Power Plant", "Enemy Teleport Power Plant"}) {
        if (Has(unitName, n)) {
            return true;
        }
    }
    return false;
}
// A matching name makes a tower a resource tower whatever its towerType says.
bool UnitTower::IsResource() const {
    return Has(unitName, "Enemy Factory Power Plant") || Has(unitName, "Factory Power Plant") ||
           towerType == _TowerType::Resource;
}

// Empty references are dropped first, so upgrade indices count only the entries that remain. The
// two flags are taken from the name once, and FixedUpdate uses them to choose its path; a later
// change of unitName would not reach them.
void UnitTower::Awake() {
    Unit::Awake();
    std::erase_if(upgradeTowerList, [](const engine::Ref<UnitTower>& r) { return !r; });
    is_slowdown = Has(unitName, "Slowdown");
    is_laser = Has(unitName, "Laser");
}

// NewTower looks for neighbours in this registry, so a disabled tower neither gives nor receives
// support when another one is added.
void UnitTower::OnEnable() {
    UnitRegistry::AddTower(this);
}
void UnitTower::OnDisable() {
    UnitRegistry::RemoveTower(this);
}

void UnitTower::Start() {
    StartRoutine(InitNextFrame());
}

// Init runs a frame after Start, so level, isPreview and instanceID may still be set in between
// and will count.
engine::Routine UnitTower::InitNextFrame() {
    co_await engine::NextFrame();
    Init();
}

namespace {
// Upgrades show in the looks: parts and pips of the level (view only, outside the game state).
void ShowLevelLooks(const engine::GameObject& o, int level) {
    thread_local std::vector<engine::MeshRenderer*> renderers;
    renderers.clear();
    o.GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        r->shownLevel = level;
    }
}
} // namespace

void UnitTower::Init() {
    ShowLevelLooks(gameObject(), level);
    // A preview starts no construction. A tower with an instanceID of 0 or more goes through the
    // timed build, and one with a negative ID is handed to the preBuildTower hook if there is one.
    if (!isPreview) {
        if (instanceID >= 0) {
            Build(false);
        } else if (BattleHooks::preBuildTower) {
            BattleHooks::preBuildTower(this);
        }
    }
    if (IsResource()) {
        // Only the rare resource factories pay on their own cycle; other factories feed the waves instead.
        // The name must be exactly one of these; a bilingual name is compared by its English part.
        std::string en = text_localization::get_locale(Language::English, unitName);
        bool rare = en == "Rare Resource Factory" || en == "Enemy Rare Resource Factory";
        // TowerFunction pays nothing while cooldown is above 0, so 3600 holds back the first
        // payout of the other resource towers.
        cooldown = rare ? GetCooldown() : 3600.f;
    }
    ReserveEffectRoom();
    // Health and shield are full from here on, even while the build timer is still running.
    hp = GetFullHP();
    sh = GetFullSH();
    ZORV::OnNewUnit(this);
}

// ---- construction ----

void UnitTower::Build(bool isUpgrade) {
    // Serves new towers and level upgrades alike. The level itself rises only when Construction
    // completes, which is why an upgrade asks for the duration of level + 1 here.
    constructState = isUpgrade ? _ConstructState::Upgrade : _ConstructState::Build;
    BattleHooks::PlaySound(isUpgrade ? "upgradeStart" : "buildStart");
    BattleHooks::PlaySound(isUpgrade ? soundUpgrading : soundBuilding, GetPos());
    constructDuration = constructRemained = GetBuildDuration(isUpgrade ? level + 1 : level);
    if (isUpgrade) {
        is_upgrade_in_progress = true;
    } else {
        is_build_in_progress = true;
    }
    ShowVisualEffect(effectBuilding, GetPos());
    AnimPlayConstruct();
    ZORV::OnTowerConstructing(this);
}

// Only starts the sale: the refund is paid and the tower removed when Construction reaches the end
// of the timer.
void UnitTower::Sell() {
    // A base stays where it is, so selling one would only pay its refund again and again.
    if (disableSelling || is_base()) {
        return;
    }
    constructState = _ConstructState::Sell;
    constructDuration = constructRemained = StatsAt(level).sellDuration;
    ShowVisualEffect(effectBuilding, GetPos());
    BattleHooks::PlaySound(soundSold, GetPos());
    AnimPlayDeconstruct();
    BattleHooks::PlaySound("towerSold");
    ZORV::OnTowerConstructing(this);
    is_selling = true;
}

// Progress rises from 0 to 1 for a build or upgrade and falls from 1 to 0 for a sale. With 4 of 10
// seconds left, a build gives 0.6 and a sale 0.4. The clamp covers the -1 left after completion,
// and a duration of 0 counts as finished without dividing by it.
float UnitTower::GetConstructionStatus() const {
    if (constructDuration <= 0) {
        return 1;
    }
    float r = std::clamp(constructRemained / constructDuration, 0.f, 1.f);
    return constructState == _ConstructState::Sell ? r : 1 - r;
}

void UnitTower::Construction() {
    // A negative remainder means that no construction is running. A remainder of exactly 0 passes,
    // so a build with zero duration still completes on the next call.
    if (constructRemained < 0) {
        return;
    }
    constructRemained -= float(engine::Time::deltaTime());
    if (constructRemained > 0) {
        return;
    }
    // Completion runs once: a remainder of exactly 0 would otherwise complete again next step.
    constructRemained = -1;
    switch (constructState) {
    case _ConstructState::Sell:
        // The refund is that of the level reached and goes to the tower's own side. Destroyed gets
        // false because the sold effect has already been shown.
        BattleHooks::GainRsc(GetSellValue(), _GainType::Generic, is_enemy());
        ShowVisualEffect(effectSold, GetPos());
        Destroyed(false);
        break;
    case _ConstructState::Upgrade:
        ShowVisualEffect(effectBuilt, GetPos());
        // The top level stays as it is, so level never runs past the stats through an upgrade.
        if (HasNextLevel()) {
            ++level;
        }
        ShowLevelLooks(gameObject(), level);
        BattleHooks::PlaySound("upgradeComplete");
        BattleHooks::PlaySound(soundUpgraded, GetPos());
        is_upgrade_in_progress = false;
        // Each finished upgrade of the player's base also adds a hand slot, if the hook is set.
        if (Has(unitName, "Player Base") && BattleHooks::addHandSlot) {
            BattleHooks::addHandSlot();
        }
        break;
    case _ConstructState::Build:
        ShowVisualEffect(effectBuilt, GetPos());
        BattleHooks::PlaySound("buildComplete");
        BattleHooks::PlaySound(soundBuilt, GetPos());
        is_build_in_progress = false;
        break;
    }
}

// ---- physics step ----

// Ordinary towers are throttled: one full update (effects, shield, cooldown, attack), then five steps that
// only advance construction, then one idle step. Laser and slowdown towers run every step.
void UnitTower::FixedUpdate() {
    if (isPreview) {
        return;
    }
    if (is_slowdown || is_laser) {
        Unit::FixedUpdate();
        Construction();
        TowerFunction();
        return;
    }
    // With update_counter_limit at 5 the cycle takes seven steps: a full one, five that raise the
    // counter from 0 to 5, and one that resets it. A higher limit makes the tower act less often.
    if (is_update_need) {
        Unit::FixedUpdate();
        TowerFunction();
        is_update_need = false;
    } else if (update_counter < update_counter_limit) {
        ++update_counter;
        Construction();
    } else {
        update_counter = 0;
        is_update_need = true;
    }
}

void UnitTower::GetTargetCandidates(std::vector<Unit*>& out) const {
    UnitRegistry::CreepsInRange(GetPos(), GetAttackRange(), targetGroup, out);
}

// Acts only for resource, area and mine towers; for other kinds it changes nothing, not even the
// cooldown.
void UnitTower::TowerFunction() {
    if (gameObject().destroyed() || !BattleHooks::GameStarted() || InConstruction() || IsStunned() ||
        IsDestroyed() || cooldown > 0) {
        return;
    }
    if (IsResource()) {
        static std::vector<float> gain; // kept between payouts
        GetRscGain(gain);
        BattleHooks::GainRsc(gain, _GainType::RscTower, is_enemy());
        cooldown = GetCooldown();
    } else if (IsAOE()) {
        auto& creeps = TowerScratch();
        UnitRegistry::CreepsInRange(GetPos(), GetAttackRange(), targetGroup, creeps);
        // With an attack range of 5, a largest creep radius of 0.5 and a splash of 2, the area
        // reaches 7.5: a creep that is hit stands less than 5.5 away, and its splash adds 2.
        if (!creeps.empty()) {
            // The splash around every creep hit stays within this area, so it is gathered once.
            UnitRegistry::AreaScope area(GetPos(), GetAttackRange(), GetAOERange());
            for (Unit* c : creeps) {
                c->ApplyAttack(AttackInfo(this, c, true));
            }
        }
        // With nobody in range the tower looks again after 0.1 seconds instead of spending its
        // full cooldown.
        cooldown = creeps.empty() ? 0.1f : GetCooldown();
    } else if (IsMine()) {
        // A mine reaches a quarter of the grid size plus the creep's radius. Destroyed creeps are
        // dropped before the choice, or one could use up the charge. The list is in joining order,
        // so the mine hits the creep that joined first, not the nearest.
        auto& creeps = TowerScratch();
        UnitRegistry::CreepsInRange(GetPos(), BattleHooks::GridSize() / 4, targetGroup, creeps);
        std::erase_if(creeps, [](Unit* c) { return c->IsDestroyed(); });
        if (creeps.empty()) {
            cooldown = 0.1f;
            return;
        }
        creeps[0]->ApplyAttack(AttackInfo(this, creeps[0], true));
        cooldown = GetCooldown();
        if (destroyOnTrigger) {
            Destroyed(true);
        }
    }
}

// ---- prices ----

const Stats& UnitTower::StatsAt(int lvl) const {
    // A negative level stands for the current one. Others are clamped: with three entries, level 5
    // reads entry 2. The result refers to the list itself, so callers copy a price before changing
    // it.
    if (lvl < 0) {
        lvl = level;
    }
    if (statsList.empty()) {
        // Repaired at load; a list emptied since still answers a default level.
        static const Stats kNone{};
        return kNone;
    }
    lvl = std::clamp(lvl, 0, int(statsList.size()) - 1);
    return statsList[size_t(lvl)];
}

std::vector<float> UnitTower::GetCost(int lvl) const {
    std::vector<float> c;
    GetCost(c, lvl);
    return c;
}

void UnitTower::GetCost(std::vector<float>& out, int lvl) const {
    // Perks work on a copy, and the order matters: a cost of 100 with -20 and a factor of 0.5
    // gives 40, while multiplying first would give 30.
    out = StatsAt(lvl).cost;
    RscList::Add(out, PerkManager::GetModUnitCost(prefabID));
    RscList::Mul(out, PerkManager::GetMulUnitCost(prefabID));
}

std::vector<float> UnitTower::GetUpgradeCost(int idx) const {
    // Past the last level the price is that of the replacement tower at level 0. An index without
    // a tower gives an empty list.
    if (GetUpgradeType() != 0) {
        UnitTower* t = GetUpgradeTower(idx);
        return t ? t->GetCost(0) : std::vector<float>{};
    }
    return GetCost(level + 1);
}

std::vector<float> UnitTower::GetSellValue() const {
    std::vector<float> v = StatsAt(level).sellValue;
    return RscList::Mul(v, BattleHooks::SellMultiplier());
}

// The perk's seconds are added before its factor applies: (10 - 2) * 0.5 makes 4 seconds.
float UnitTower::GetBuildDuration(int lvl) const {
    return (StatsAt(lvl).buildDuration + PerkManager::GetModUnitBuildDur(prefabID, 0)) *
           PerkManager::GetMulUnitBuildDur(prefabID, 1);
}

float UnitTower::GetSellDuration(int lvl) const {
    return (StatsAt(lvl).sellDuration + PerkManager::GetModUnitSellDur(prefabID, 0)) *
           PerkManager::GetMulUnitSellDur(prefabID, 1);
}

// ---- upgrades ----

int UnitTower::GetUpgradeType() const {
    // 0 means another level of this tower, 1 a replacement by another tower, -1 nothing left. With
    // three levels, levels 0 and 1 give 0 and level 2 gives one of the others. The cast to int
    // matters for an empty list: size minus one would otherwise wrap to a huge number.
    if (level < int(statsList.size()) - 1) {
        return 0;
    }
    return upgradeTowerList.empty() ? -1 : 1;
}

int UnitTower::GetUpgradeOptionCount() const {
    if (level < int(statsList.size()) - 1 && statsList.size() >= 2) {
        return 1;
    }
    return int(upgradeTowerList.size());
}

UnitTower* UnitTower::GetUpgradeTower(int idx) const {
    return idx >= 0 && size_t(idx) < upgradeTowerList.size() ? upgradeTowerList[size_t(idx)].get() : nullptr;
}

bool UnitTower::ReadyForUpgrade(int idx) {
    // Perks can lock only the replacement towers; a plain level upgrade is ready at once.
    if (!unlockUpgradeViaPerk || GetUpgradeType() == 0) {
        return true;
    }
    float now = float(engine::Time::time());
    // The perk list is fetched once per time value, so asking about several indices at the same
    // moment costs one lookup.
    if (lastReadyForUpgradeCall != now) {
        lastReadyForUpgradeCall = now;
        readyForUpgradeList =
            PerkManager::GetTowerUpgradeUnlockedList(prefabID, int(upgradeTowerList.size()));
    }
    return std::find(readyForUpgradeList.begin(), readyForUpgradeList.end(), idx) !=
           readyForUpgradeList.end();
}

// Returns true once a level upgrade has started or a replacement has been built. A replacement is
// only price-checked here, and the spend flag is passed on to buildTower.
bool UnitTower::Upgrade(int idx, bool spend) {
    int type = GetUpgradeType();
    bool enemy = is_enemy();
    if (type < 0) {
        engine::LogWarning(unitName, ": no upgrade left");
        return false;
    }
    if (type == 1) {
        UnitTower* proto = GetUpgradeTower(idx);
        if (!proto) {
            engine::LogWarning(unitName, ": no upgrade template at index ", idx);
            return false;
        }
        // The owner's price is checked before anything is removed, so a refused payment loses nothing.
        if (spend && !BattleHooks::HasSufficientRsc(proto->GetCost(0), enemy)) {
            return false;
        }
        if (!BattleHooks::buildTower) {
            engine::LogWarning(unitName, ": no tower manager to build the upgrade");
            return false;
        }
        if (BattleHooks::removeTower) {
            BattleHooks::removeTower(this);
        } else {
            RemoveTower(this);
        }
        // The old tower is already off the lists but its object still exists, so the hook can read
        // from it; it is destroyed only afterwards.
        UnitTower* built = BattleHooks::buildTower(proto, this, spend);
        engine::World::Current()->Destroy(&gameObject());
        return built != nullptr;
    }
    // A level upgrade is paid in full before its timer starts.
    if (spend && !BattleHooks::SpendRsc(GetUpgradeCost(idx), enemy)) {
        return false;
    }
    Build(true);
    return true;
}

// ---- removal ----

void UnitTower::Destroyed(bool spawnEffDestroyed) {
    // The second test makes a repeated call harmless, for instance when two hits finish the tower
    // in the same step.
    if (is_base() || gameObject().destroyed()) {
        return;
    }
    if (spawnEffDestroyed) {
        ShowVisualEffect(effectDestroyed, GetPos());
        BattleHooks::PlaySound(soundDestroyed, GetPos());
    }
    AnimPlayDestroyed();
    ClearAllEffect();
    // The tower manager removes it from its lists (which runs the support bookkeeping) and frees the node.
    if (BattleHooks::removeTower) {
        BattleHooks::removeTower(this);
    } else {
        RemoveTower(this);
    }
    engine::World::Current()->Destroy(&gameObject());
}

// ---- support towers ----

void UnitTower::NewTower(UnitTower* t) {
    // Links a new tower in both directions: a support tower buffs the towers around it, and any
    // other tower collects buffs from the support towers that reach it. Distance is measured
    // between centres, without adding a radius, and the range is always the support tower's.
    if (!t) {
        return;
    }
    // Support towers buff towers of their own side only.
    if (t->IsSupport()) {
        float r = t->GetAttackRange();
        for (Unit* u : UnitRegistry::Towers()) {
            UnitTower* o = u->GetTower();
            if (o && o != t && !o->IsSupport() && !o->IsPreview() && o->is_enemy() == t->is_enemy() &&
                engine::Distance(o->GetPos(), t->GetPos()) < r) {
                t->SupportBuffTower(o);
            }
        }
        return;
    }
    for (Unit* u : UnitRegistry::Towers()) {
        UnitTower* s = u->GetTower();
        if (s && s != t && s->IsSupport() && !s->IsPreview() && s->is_enemy() == t->is_enemy() &&
            engine::Distance(s->GetPos(), t->GetPos()) < s->GetAttackRange()) {
            s->SupportBuffTower(t);
        }
    }
}

void UnitTower::RemoveTower(UnitTower* t) {
    if (!t) {
        return;
    }
    if (t->IsSupport()) {
        // A copy is walked. Passing false leaves the support tower's own target list alone, and a
        // target that is already gone comes back as null, which SupportUnbuffTower ignores.
        auto targets = t->supportTgtList;
        for (auto& r : targets) {
            t->SupportUnbuffTower(r.get(), false);
        }
        return;
    }
    // The copy is needed because SupportUnbuffTower erases from supportSrcList, which would
    // invalidate a loop over the list itself.
    auto sources = t->supportSrcList;
    for (auto& r : sources) {
        if (UnitTower* s = r.get()) {
            s->SupportUnbuffTower(t, true);
        }
    }
}

void UnitTower::SupportBuffTower(UnitTower* t) {
    if (!IsSupport()) {
        engine::LogWarning(unitName, ": not a support tower, cannot buff");
        return;
    }
    if (!t) {
        return;
    }
    // Both sides record the link, so whichever tower goes first can find the other. Call this once
    // per pair, as existing links are not looked up.
    supportTgtList.push_back(RefOf(t));
    t->supportSrcList.push_back(RefOf(this));
    for (Effect& e : GetEffectOnHit(false)) {
        // An infinite duration keeps the buff from running out; it ends through
        // SupportUnbuffTower.
        e.duration = std::numeric_limits<float>::infinity();
        t->ApplyEffect(e);
    }
}

void UnitTower::SupportUnbuffTower(UnitTower* t, bool removeFromList) {
    if (!t) {
        return;
    }
    if (removeFromList) {
        // References to towers that no longer exist are swept out along with t.
        std::erase_if(supportTgtList, [t](const engine::Ref<UnitTower>& r) { return !r || r.get() == t; });
    }
    // This tower has to leave the source list before EndSupportBuff, which is handed that list and
    // must see only the supporters that remain.
    auto self = std::find_if(t->supportSrcList.begin(), t->supportSrcList.end(),
                             [this](const engine::Ref<UnitTower>& r) { return r.get() == this; });
    if (self != t->supportSrcList.end()) {
        t->supportSrcList.erase(self);
    }
    t->EndSupportBuff(*this, _SrcType::Tower, t->supportSrcList);
}

} // namespace ZORV
