#pragma once
// The player's money store: one amount per resource type of the resource catalogue, entry 0 being the
// money that buys cards. It regenerates every physics step, takes gains for either side (the computer
// opponent's share goes to the enemy panel) and pays for building, upgrades, perks and abilities. Its
// physics step also runs the card-refresh throttle, which is the clock of the enemy's purchases.
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"
#include "units/battle_hooks.h"

namespace ZORV {

class RscManager : public engine::Component {
    ZORV_COMPONENT(RscManager)
public:
    using _GainType = ::ZORV::_GainType;

    // Scene values.
    std::vector<int> rscList{100};      // the player's amount per resource type; sized to the catalogue
    bool regenerateRsc = false;         // regeneration is on
    std::vector<float> regenModList;    // rate per second per type (padded with 0)
    std::vector<float> regenMulList;    // multiplier per type (padded with 1)
    std::vector<float> regenCachedList; // fractions not yet paid out
    float sellValueMultiplier = 1;      // applied to tower sale refunds
    bool carryOver = false;             // carry-enabled types start from the previous level's amounts
    int last_cash = 0;                  // money at the last card refresh
    int last_cash2 = 0;                 // money at the last card check

    // Kept across scene reloads.
    static inline engine::Singleton<RscManager> instance;
    static inline std::vector<RscItem> rscItemList; // copy of the catalogue's items
    static inline std::vector<int> cachedList;      // amounts for the next level; -1 for a type not carried

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    // A second manager of a scene does nothing at all.
    bool inert() const { return inert_; }

    // Finds the scene's manager when none is known; false (with a warning) when the scene has none.
    static bool Init();
    // The live list of the player's amounts; null without a manager.
    static std::vector<int>* GetResourceList();
    // The player's money (entry 0); 0 without a manager.
    static int GetMoney();
    // The manager's type count, or the catalogue's when the scene has no manager.
    static int GetResourceCount();

    // The one affordability rule, for an entry and for whole lists: the cost rounded to the nearest
    // integer (halves to even) is at most the amount held. A missing cost entry costs 0; a missing
    // amount is 0.
    static bool CanAfford(float cost, int amount);
    static bool CanAfford(const std::vector<float>& cost, const std::vector<int>& held);

    // Refused with the onboarding message until the level accepts interaction; a list of another length
    // is only logged here.
    static bool HasSufficientRsc(const std::vector<float>& list);
    static bool HasSufficientRsc(const std::vector<int>& list);
    // Pays the rounded amounts; false (nothing paid) for a list of another length or when unaffordable.
    static bool SpendRsc(const std::vector<float>& list);
    static bool SpendRsc(const std::vector<int>& list);
    // Pays a gain to the player (rounded) or to the computer opponent (entry 0 truncated), after the perks
    // adjusted a copy for its kind. A list of another length is refused.
    static void GainRsc(const std::vector<float>& list, _GainType type, bool target_is_player);
    static void GainRsc(const std::vector<int>& list, _GainType type, bool target_is_player);

    static float GetSellMultiplier();
    // Regeneration per second of type `i`: rate x multiplier; 0 for an unknown type.
    static float GetRegenRate(int i);
    static void ModifyRegenModRate(const std::vector<float>& list);
    static void ModifyRegenMulRate(const std::vector<float>& list);
    // "" / no icon when `i` is out of range.
    static std::string GetRscName(int i);
    static std::string GetRscIcon(int i);

    // List arithmetic; each changes the list in place and returns it. Lists of other lengths are folded
    // over the entries both have.
    static std::vector<int>& MatchRscList(std::vector<int>& list, int fill);
    static std::vector<float>& MatchRscList(std::vector<float>& list, float fill);
    static std::vector<int>& ApplyModifier(std::vector<int>& list, const std::vector<float>& mod);
    static std::vector<float>& ApplyModifier(std::vector<float>& list, const std::vector<float>& mod);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list, const std::vector<float>& mul);
    static std::vector<int>& ApplyMultiplier(std::vector<int>& list, float mul);
    static std::vector<float>& ApplyMultiplier(std::vector<float>& list, float mul);

    // The card-refresh throttle: refreshes the cards (and so the enemy's purchase) when the money moved
    // in a watched way since the last refresh, or always when forced and the money rose.
    static void check_cards(bool is_forced);

    // Carry-over: fills / reads the amounts kept for the next level.
    static void CachedRsc();
    static const std::vector<int>& GetCachedList() { return cachedList; }

    // Process-start values of the class-wide fields (tests, a new game).
    static void ResetStatics();

private:
    void Regenerate();
    void CheckCards(bool is_forced);
    bool inert_ = false;
};

} // namespace ZORV
