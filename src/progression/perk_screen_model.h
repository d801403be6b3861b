#pragma once
// What the perk screen shows and does, apart from its widgets: the perk items and their links to the
// scene's perks, the selection with its detail texts and price, and the purchase of the selected perk.
// The widgets read it and forward presses to it.
#include <functional>
#include <string>
#include <vector>

#include "core/language.h"

namespace ZORV {

class Perk;

// Why the perk cannot be bought, in the player's language: in English the perk's own text
// (Perk::GetDespUnavailable), in Russian the same facts; empty for a perk that can be bought. Call after
// the perk's status is fresh (UpdateStatus).
std::string PerkUnavailableText(const Perk& perk, Language language);
// The one-line state an item shows under its name: researched, the price, or why it is locked.
std::string PerkItemLine(Perk& perk, Language language);

struct PerkScreenItem {
    int linkedPerkIdx = -1; // index into the manager's perk list; -1: the item has no perk
    int linkedPerkPID = -1; // custom layouts: the catalogue id the scene links the item to
    bool shown = true;
    bool highlighted = false; // purchased
    bool pressable = false;   // purchased or available
    bool connectorShown = false;
    bool Linked() const { return linkedPerkIdx >= 0; }
};

class PerkScreenModel {
public:
    std::vector<PerkScreenItem> items;
    int selectedIdx = -1;

    // The detail area of the selection; empty without one.
    std::string perkName, perkDesp, perkUnavailable;
    std::vector<int> price; // one entry per resource when perks cost money, else the perk-currency price
    bool purchaseShown = false;
    std::string countText;

    // Buys the perk with this catalogue id; true when bought. Empty: PerkManager::PurchasePerk. The game
    // routes it through the player's commands.
    std::function<bool(int perkPID)> purchase;

    // One item per perk of the manager's list, in order.
    void BuildGenerated();
    // One item per catalogue id the scene lays out; the last perk with that id wins. An item whose id
    // matches no perk is hidden with a warning.
    void BuildCustom(const std::vector<int>& linkedPIDs);
    // The first item with a perk, or none.
    void SelectFirst();
    // False, and nothing changed, for an item without a perk.
    bool Select(int itemIdx);
    void UpdateList();
    // Buys the selected perk; nothing without a selection. On success the list is refreshed and the
    // purchase button hidden.
    bool OnPurchase();

private:
    void ShowDetails();
    void ClearDetails();
};

} // namespace ZORV
