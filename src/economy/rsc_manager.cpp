/*
 * Keeps the player's amounts of each resource, entry 0 being money, and pays, earns and
 * regenerates them. Each fixed step regenerates first and then checks money, which may end in a
 * card refresh and with it an enemy purchase attempt. The static calls reach the scene's manager
 * through Init and fall back to a harmless answer when there is none. Gains pass through a shared
 * scratch list and the perks before they reach the player's list or the enemy panel. The catalogue
 * copy and the carried amounts are class-wide, so they outlive the manager that wrote them.
 */
#include "economy/rsc_manager.h"

#include <algorithm>
#include <cmath>

#include "core/game_control.h"
#include "core/rsc_db.h"
#include "core/text_localization.h"
#include "core/zorv.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "progression/perk_manager.h"

namespace ZORV {

namespace {

constexpr const char* kMismatch = "resource list count doesn't match! ";

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. CanAfford rounds costs the same
// way, so a price that passes the check is exactly the price taken.
int Rounded(float v) {
    return int(engine::RoundHalfEven(v));
}

// Gains are adjusted in a scratch list, never in the caller's record (a wave's stored reward is paid to
// both sides and must reach the second one unchanged).
std::vector<float>& GainScratch() {
    // One buffer serves every gain, so the returned reference holds good only until the next
    // ToScratch call overwrites it.
    static std::vector<float> scratch;
    return scratch;
}

// Edits the list in place, so it must be given the scratch copy and not a caller's list.
void AdjustForPerks(std::vector<float>& gain, RscManager::_GainType type) {
    switch (type) {
    case RscManager::_GainType::Generic:
        PerkManager::ApplyRscGain(gain);
        break;
    case RscManager::_GainType::CreepKilled:
        PerkManager::ApplyRscGainCreepKilled(gain);
        break;
    case RscManager::_GainType::WaveCleared:
        PerkManager::ApplyRscGainWaveCleared(gain);
        break;
    case RscManager::_GainType::RscTower:
        PerkManager::ApplyRscGainRscTower(gain);
        break;
    }
}

template <class T> std::vector<float>& ToScratch(const std::vector<T>& list) {
    std::vector<float>& s = GainScratch();
    s.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        s[i] = float(list[i]);
    }
    return s;
}

} // namespace

void RscManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("rscList", rscList);
    v.Field("regenerateRsc", regenerateRsc);
    v.Field("regenModList", regenModList);
    v.Field("regenMulList", regenMulList);
    v.Field("regenCachedList", regenCachedList);
    v.Field("sellValueMultiplier", sellValueMultiplier);
    v.Field("carryOver", carryOver);
    v.Field("last_cash", last_cash);
    v.Field("last_cash2", last_cash2);
}

// ------------------------------------------------------------------------------------ lifecycle

void RscManager::Awake() {
    if (!instance.Claim(this)) {
        engine::LogWarning("Multiple RscManager in scene! ");
        // An inert duplicate earns nothing in FixedUpdate and is passed over by Init, so the first
        // claimant stays the only source of amounts.
        inert_ = true;
        return;
    }
    if (const std::vector<RscItem>* items = Rsc_DB::GetList()) {
        rscItemList = *items;
    } else {
        rscItemList.clear();
    }
    const size_t n = rscItemList.size();
    // Amounts set in the scene stay; only missing entries are filled. A type added this way
    // regenerates at 0 * 1, that is not at all, until a modifier raises its rate.
    rscList.resize(n, 0);
    regenModList.resize(n, 0.f);
    regenMulList.resize(n, 1.f);
    regenCachedList.insert(regenCachedList.end(), n, 0.f);

    // Carried amounts are matched by index alone, so a different number of types drops them all.
    // Types without enableCarry keep the scene's amount.
    if (carryOver && !cachedList.empty() && cachedList.size() == rscList.size()) {
        for (size_t i = 0; i < n; ++i) {
            if (rscItemList[i].enableCarry) {
                rscList[i] = cachedList[i];
            }
        }
    }
}

void RscManager::OnDestroy() {
    instance.Release(this);
}

void RscManager::FixedUpdate() {
    // Once the level has ended nothing earns behind the result screen, and the enemy buys nothing more.
    if (inert_ || GameControl::IsGameOver()) {
        return;
    }
    Regenerate();
    // Runs after regeneration so that it sees this step's money. It compares amounts, so it also
    // notices spending, gains and direct writes to the list made since the last step.
    CheckCards(false);
}

// Regeneration. In: the rates, the step length. Changes: the cached fractions, the amounts, the enemy's
// money. Out: OnRscChanged when anything was paid. A fraction pays only once it strictly exceeds 1, and
// the enemy earns one unit whenever exactly one unit of any type was paid out on a step.
void RscManager::Regenerate() {
    if (!regenerateRsc) {
        return;
    }
    const float dt = float(engine::Time::fixedDeltaTime());
    const size_t n = std::min(rscList.size(), regenCachedList.size());
    bool paid = false;
    for (size_t i = 0; i < n; ++i) {
        regenCachedList[i] += GetRegenRate(int(i)) * dt;
        // With a rate of 0.5 and a step of 0.02 the fraction grows by 0.01 a step. At 1.25 it pays
        // 1 and keeps 0.25. A negative rate only pushes the fraction below zero; it never takes
        // from the amount.
        if (regenCachedList[i] > 1) {
            const int whole = int(std::floor(regenCachedList[i]));
            rscList[i] += whole;
            regenCachedList[i] -= float(whole);
            // Counted per type: two types paying 1 each on the same step give the enemy 2, while a
            // single payment of 2 gives it nothing.
            if (whole == 1) {
                enemy_panel::update_money(1);
            }
            paid = true;
        }
    }
    if (paid) {
        ZORV::OnRscChanged(rscList);
    }
}

// ------------------------------------------------------------------------------------ lookup

bool RscManager::Init() {
    if (instance) {
        return true;
    }
    if (engine::World* w = engine::World::Current()) {
        // Lets callers find the manager before its Awake has claimed the instance. Its lists may
        // then still be shorter than the catalogue, so callers check for an empty list.
        for (RscManager* m : w->FindAll<RscManager>()) {
            if (!m->inert_) {
                instance.Set(m);
                return true;
            }
        }
    }
    engine::LogWarning("No RscManager in scene!");
    return false;
}

std::vector<int>* RscManager::GetResourceList() {
    // The caller gets the live list. Writing to it raises no OnRscChanged.
    return Init() ? &instance->rscList : nullptr;
}

int RscManager::GetMoney() {
    std::vector<int>* l = GetResourceList();
    return l && !l->empty() ? (*l)[0] : 0;
}

int RscManager::GetResourceCount() {
    if (Init()) {
        return int(instance->rscList.size());
    }
    return Rsc_DB::GetCount();
}

// ------------------------------------------------------------------------------------ paying

bool RscManager::CanAfford(float cost, int amount) {
    // A cost of 0.5 rounds to 0 and is free; 2.5 is covered by 2. The comparison is made in double
    // because a float cannot hold every int above 16777216.
    const float c = engine::RoundHalfEven(cost);
    // Nothing to pay is always affordable, even with a debt.
    return c <= 0 || double(c) <= double(amount);
}

bool RscManager::CanAfford(const std::vector<float>& cost, const std::vector<int>& held) {
    // The shorter list counts as zeros: a cost of {5, 3} against {10} fails on the second entry,
    // while a held type without a cost always passes.
    const size_t n = std::max(cost.size(), held.size());
    for (size_t i = 0; i < n; ++i) {
        const float c = i < cost.size() ? cost[i] : 0.f;
        const int a = i < held.size() ? held[i] : 0;
        if (!CanAfford(c, a)) {
            return false;
        }
    }
    return true;
}

bool RscManager::HasSufficientRsc(const std::vector<float>& list) {
    if (!Init()) {
        return false;
    }
    // The question has a side effect: while interaction is locked, the player is shown a message
    // and the answer is no, whatever the amounts.
    if (!EconomyHooks::IsInteractAvailable()) {
        GameControl::InvalidAction(text_localization::get_locale(text_localization::onboarding_ongoing));
        return false;
    }
    const std::vector<int>& held = instance->rscList;
    // A length mismatch is only logged here and the missing entries count as zero; SpendRsc
    // refuses such a list.
    if (list.size() != held.size()) {
        engine::LogWarning(kMismatch);
    }
    return CanAfford(list, held);
}

bool RscManager::HasSufficientRsc(const std::vector<int>& list) {
    std::vector<float> cost(list.begin(), list.end());
    return HasSufficientRsc(cost);
}

bool RscManager::SpendRsc(const std::vector<float>& list) {
    if (!Init()) {
        return false;
    }
    if (list.size() != instance->rscList.size()) {
        engine::LogWarning(kMismatch);
        return false;
    }
    // The whole list is checked before anything is subtracted, so a payment is made in full or not
    // at all. The interaction lock blocks spending through this call too.
    if (!HasSufficientRsc(list)) {
        return false;
    }
    std::vector<int>& held = instance->rscList;
    for (size_t i = 0; i < held.size(); ++i) {
        held[i] -= Rounded(list[i]);
    }
    ZORV::OnRscChanged(held);
    return true;
}

bool RscManager::SpendRsc(const std::vector<int>& list) {
    std::vector<float> cost(list.begin(), list.end());
    return SpendRsc(cost);
}

void RscManager::GainRsc(const std::vector<float>& list, _GainType type, bool target_is_player) {
    if (!Init()) {
        return;
    }
    std::vector<int>& held = instance->rscList;
    if (list.size() != held.size()) {
        engine::LogWarning(kMismatch);
        return;
    }
    // Perks adjust the gain before the side is chosen, so they count for the enemy's share as
    // well. A gain of 7.9 after perks gives the player 8 but the enemy 7.
    std::vector<float>& gain = ToScratch(list);
    AdjustForPerks(gain, type);
    if (target_is_player) {
        for (size_t i = 0; i < held.size() && i < gain.size(); ++i) {
            held[i] += Rounded(gain[i]);
        }
    } else if (!gain.empty()) {
        // The computer opponent keeps only money, in whole units truncated towards zero.
        enemy_panel::update_money(int(std::trunc(gain[0])));
    }
    // Raised for the enemy's gains as well, with the player's amounts.
    ZORV::OnRscChanged(held);
}

void RscManager::GainRsc(const std::vector<int>& list, _GainType type, bool target_is_player) {
    // The float overload copies into the scratch list itself; go through a local copy so it may.
    std::vector<float> gain(list.begin(), list.end());
    GainRsc(gain, type, target_is_player);
}

// ------------------------------------------------------------------------------------ rates and names

float RscManager::GetSellMultiplier() {
    return Init() ? instance->sellValueMultiplier : 1.f;
}

float RscManager::GetRegenRate(int i) {
    // Reads the instance directly, without Init's scene search and warning; no manager or a bad
    // index means a rate of 0.
    RscManager* m = instance.get();
    if (!m || i < 0 || size_t(i) >= m->regenModList.size() || size_t(i) >= m->regenMulList.size()) {
        return 0;
    }
    return m->regenModList[size_t(i)] * m->regenMulList[size_t(i)];
}

void RscManager::ModifyRegenModRate(const std::vector<float>& list) {
    if (Init()) {
        ApplyModifier(instance->regenModList, list);
    }
}

void RscManager::ModifyRegenMulRate(const std::vector<float>& list) {
    if (Init()) {
        // The change is added to the multiplier, not multiplied in: two changes of 0.25 turn 1
        // into 1.5, and passing the negative undoes one.
        ApplyModifier(instance->regenMulList, list);
    }
}

std::string RscManager::GetRscName(int i) {
    // Until a manager has copied the catalogue, the catalogue itself answers.
    if (rscItemList.empty()) {
        return Rsc_DB::GetName(i);
    }
    return i >= 0 && size_t(i) < rscItemList.size() ? rscItemList[size_t(i)].name : std::string();
}

std::string RscManager::GetRscIcon(int i) {
    if (rscItemList.empty()) {
        return Rsc_DB::GetIcon(i);
    }
    return i >= 0 && size_t(i) < rscItemList.size() ? rscItemList[size_t(i)].icon : std::string();
}

// ------------------------------------------------------------------------------------ list arithmetic

std::vector<int>& RscManager::MatchRscList(std::vector<int>& list, int fill) {
    // Existing entries keep their values and surplus ones are cut; `fill` goes only into new
    // entries. The lower bound keeps a negative count from turning into a huge size.
    list.resize(size_t(std::max(0, Rsc_DB::GetCount())), fill);
    return list;
}

std::vector<float>& RscManager::MatchRscList(std::vector<float>& list, float fill) {
    list.resize(size_t(std::max(0, Rsc_DB::GetCount())), fill);
    return list;
}

std::vector<int>& RscManager::ApplyModifier(std::vector<int>& list, const std::vector<float>& mod) {
    for (size_t i = 0; i < list.size() && i < mod.size(); ++i) {
        // Each change loses its fraction before it is added: 1.9 adds 1 and -1.9 takes 1.
        list[i] += int(std::trunc(mod[i]));
    }
    return list;
}

std::vector<float>& RscManager::ApplyModifier(std::vector<float>& list, const std::vector<float>& mod) {
    for (size_t i = 0; i < list.size() && i < mod.size(); ++i) {
        list[i] += mod[i];
    }
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list, const std::vector<float>& mul) {
    for (size_t i = 0; i < list.size() && i < mul.size(); ++i) {
        list[i] *= mul[i];
    }
    return list;
}

std::vector<int>& RscManager::ApplyMultiplier(std::vector<int>& list, float mul) {
    for (int& v : list) {
        // Rounds each product, halves to even: 5 * 0.5 gives 2 and 7 * 0.5 gives 4.
        v = Rounded(float(v) * mul);
    }
    return list;
}

std::vector<float>& RscManager::ApplyMultiplier(std::vector<float>& list, float mul) {
    for (float& v : list) {
        v *= mul;
    }
    return list;
}

// ------------------------------------------------------------------------------------ card throttle

void RscManager::check_cards(bool is_forced) {
    if (Init()) {
        instance->CheckCards(is_forced);
    }
}

// In: the money now, `last_cash` (the last refresh) and `last_cash2` (the last check). Changes both marks.
// Out: at most one card refresh, which also gives the computer opponent one purchase attempt. Rising money
// refreshes at the watched amounts; falling money refreshes unless it is still above 179.
void RscManager::CheckCards(bool is_forced) {
    const int cash = rscList.empty() ? 0 : rscList[0];
    if (cash == last_cash2 && !is_forced) {
        return;
    }
    // Moves on every check that gets here, while last_cash moves only with a refresh, so small
    // rises add up: from a mark of 200, 201 to 209 are skipped and 210 refreshes.
    last_cash2 = cash;
    if (cash > last_cash) {
        const bool watched = is_forced || (cash >= 10 && cash <= 180 && cash % 5 == 0) ||
                             cash >= last_cash + 10 || cash % 20 == 0;
        if (!watched) {
            return;
        }
        // A forced refresh on rising money leaves the mark alone, so the next ordinary rise is
        // still measured from the last unforced one.
        if (!is_forced) {
            last_cash = cash;
        }
    } else {
        // Also reached when money has risen but not above the mark. Forcing does not override this
        // limit, and the mark stays: after a fall from 250 to 200, rising money counts as rising
        // again only above 250.
        if (cash > 179) {
            return;
        }
        last_cash = cash;
    }
    // Both marks are set before the call, so an unforced check made during the refresh ends at
    // once if money has not changed.
    EconomyHooks::UpdateAvailabilityToBuy(cash);
}

// ------------------------------------------------------------------------------------ carry-over

void RscManager::CachedRsc() {
    RscManager* m = Init() ? instance.get() : nullptr;
    if (!m || !m->carryOver) {
        return;
    }
    // -1 fills the types that are not carried, keeping the list as long as rscList, which Awake
    // requires before it restores anything.
    std::vector<int> kept(m->rscList.size(), -1);
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i < rscItemList.size() && rscItemList[i].enableCarry) {
            kept[i] = m->rscList[i];
        }
    }
    cachedList = std::move(kept);
}

void RscManager::ResetStatics() {
    // With no instance the next Init searches the scene again, and with the lists empty names come
    // from the catalogue and nothing is carried over.
    instance.Set(nullptr);
    rscItemList.clear();
    cachedList.clear();
}

} // namespace ZORV
