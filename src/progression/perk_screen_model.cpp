/*
 * Turns the scene's perks into the strings, flags and prices that the perk screen displays, and
 * passes purchases on. A build call fills the item list and drops the selection. UpdateList then
 * sets each item's flags from the perk it links to, and Select fills the detail area. Items hold
 * indices into the manager's perk list rather than pointers, so each refresh looks the perk up
 * again and tolerates a missing one.
 */
#include "progression/perk_screen_model.h"

#include <cmath>

#include "core/item_db.h"
#include "core/text_localization.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "progression/perk.h"
#include "progression/perk_manager.h"

namespace ZORV {

// Reads the stored status without refreshing it. Every language except Russian gets the perk's own
// text.
std::string PerkUnavailableText(const Perk& perk, Language language) {
    if (language != Language::Russian) {
        return perk.GetDespUnavailable();
    }
    switch (perk.status) {
    case Perk::_Status::PrereqNoMet: {
        std::string s = "нужно: ";
        for (size_t i = 0; i < perk.prereq.size(); ++i) {
            const db::TDItem* p = Perk_DB::GetPrefab(perk.prereq[i]);
            // A prerequisite absent from the catalogue appears as its bare id, so ids 3 (known)
            // and 9 (unknown) give the name of 3, then ", 9".
            s += (i ? ", " : "") + (p ? text_localization::get_locale(Language::Russian, p->name)
                                      : std::to_string(perk.prereq[i]));
        }
        return s;
    }
    case Perk::_Status::InsufficientPP:
        return "доступно после " + std::to_string(perk.minPerkCount) + " исследований";
    case Perk::_Status::InsufficientWave:
        return "доступно после волны " + std::to_string(perk.minWave);
    case Perk::_Status::InsufficientLvl:
        return "доступно позже в игре";
    default:
        return "";
    }
}

std::string PerkItemLine(Perk& perk, Language language) {
    const bool ru = language == Language::Russian;
    if (perk.IsPurchased()) {
        return ru ? "Изучено" : "Researched";
    }
    if (!perk.IsAvailable()) {
        return PerkUnavailableText(perk, language);
    }
    if (PerkManager::UseRscManagerForCost()) {
        std::string s = ru ? "Цена:" : "Cost:";
        for (float v : perk.GetPurchaseCostRsc()) {
            // Uses the same rounding as ShowDetails, so both places show equal prices; halves go
            // to the even number, so 2.5 shows as 2 and 3.5 as 4.
            s += " " + std::to_string(int(engine::RoundHalfEven(v)));
        }
        return s;
    }
    return (ru ? "Цена: " : "Cost: ") + std::to_string(perk.GetPurchaseCost());
}

// Without a manager the list is null and no items result. Flags keep their defaults until
// UpdateList runs.
void PerkScreenModel::BuildGenerated() {
    items.clear();
    const std::vector<Perk>* perks = PerkManager::GetPerkList();
    for (size_t i = 0; perks && i < perks->size(); ++i) {
        PerkScreenItem it;
        it.linkedPerkIdx = int(i);
        it.linkedPerkPID = (*perks)[i].prefabID;
        items.push_back(it);
    }
    selectedIdx = -1;
}

void PerkScreenModel::BuildCustom(const std::vector<int>& linkedPIDs) {
    items.clear();
    const std::vector<Perk>* perks = PerkManager::GetPerkList();
    for (int pid : linkedPIDs) {
        PerkScreenItem it;
        it.linkedPerkPID = pid;
        for (size_t i = 0; perks && i < perks->size(); ++i) {
            if ((*perks)[i].prefabID == pid) {
                // The scan goes on after a match: with perk ids 4, 7, 4, pid 4 links to index 2.
                it.linkedPerkIdx = int(i);
            }
        }
        if (!it.Linked()) {
            engine::LogWarning("No perk with matching prefab found");
            it.shown = false;
        }
        // Unmatched items are added too, which keeps items[n] in step with linkedPIDs[n].
        items.push_back(it);
    }
    selectedIdx = -1;
}

void PerkScreenModel::SelectFirst() {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Linked()) {
            Select(int(i));
            return;
        }
    }
    selectedIdx = -1;
    ClearDetails();
}

bool PerkScreenModel::Select(int itemIdx) {
    // ShowDetails indexes items without a check of its own, so the range must be settled here.
    if (itemIdx < 0 || itemIdx >= int(items.size()) || !items[size_t(itemIdx)].Linked()) {
        return false;
    }
    selectedIdx = itemIdx;
    ShowDetails();
    return true;
}

void PerkScreenModel::UpdateList() {
    for (PerkScreenItem& it : items) {
        Perk* p = it.Linked() ? PerkManager::GetPerkFromList(it.linkedPerkIdx) : nullptr;
        // Items without a perk keep their present flags.
        if (!p) {
            continue;
        }
        const bool bought = p->IsPurchased();
        it.highlighted = bought;
        it.pressable = bought || p->IsAvailable();
        it.connectorShown = bought;
    }
    countText = "Purchased Perk: " + std::to_string(PerkManager::GetPurchasedPerkCount());
}

bool PerkScreenModel::OnPurchase() {
    if (selectedIdx < 0 || selectedIdx >= int(items.size())) {
        return false;
    }
    Perk* p = PerkManager::GetPerkFromList(items[size_t(selectedIdx)].linkedPerkIdx);
    if (!p) {
        return false;
    }
    // The callback takes a catalogue id, whereas PurchasePerk takes an index into the perk list.
    const bool ok = purchase ? purchase(p->prefabID)
                             : PerkManager::PurchasePerk(items[size_t(selectedIdx)].linkedPerkIdx);
    if (ok) {
        UpdateList();
        // Only the button changes here; the name, price and other detail texts stay as Select left
        // them.
        purchaseShown = false;
    }
    return ok;
}

// Requires selectedIdx to be a valid index into items.
void PerkScreenModel::ShowDetails() {
    Perk* p = PerkManager::GetPerkFromList(items[size_t(selectedIdx)].linkedPerkIdx);
    if (!p) {
        ClearDetails();
        return;
    }
    perkName = text_localization::get_locale(p->name);
    perkDesp = text_localization::get_locale(p->desp);
    const bool available = p->IsAvailable();
    perkUnavailable = p->GetDespUnavailable();
    // Prices are appended below, so those of the previous selection must go first.
    price.clear();
    if (PerkManager::UseRscManagerForCost()) {
        for (float v : p->GetPurchaseCostRsc()) {
            price.push_back(int(engine::RoundHalfEven(v)));
        }
    } else {
        price.push_back(p->GetPurchaseCost());
    }
    purchaseShown = available && !p->IsPurchased();
}

// Leaves selectedIdx and countText alone; SelectFirst resets the index itself.
void PerkScreenModel::ClearDetails() {
    perkName.clear();
    perkDesp.clear();
    perkUnavailable.clear();
    price.clear();
    purchaseShown = false;
}

} // namespace ZORV
