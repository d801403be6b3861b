#pragma once
// What the tower panel says about a tower: its stats text (the current level, or the next one in green),
// the upgrade and sell buttons' prices and visibility, the hint lines and the target-priority caption.
// Kept apart from the widgets so every rule can be checked without a scene. Texts are bilingual; the
// panel shows them in the game's language.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/enums.h"

namespace ZORV {

class UnitTower;

struct TowerStatsText {
    std::string name;  // the tower's unitName
    std::string left;  // the left stats column, or the description
    std::string right; // the right stats column; "" for most kinds
    bool showLine = false;
    bool keepLeft = false; // a guidance system without buttons: the left text stays as it was
};

// `active` is every active tower of both sides (the tower manager's list).
TowerStatsText StatsText(const UnitTower& t, bool is_next_lvl, bool with_buttons,
                         std::span<UnitTower* const> active);

// The recharge cooldown a teleport power plant shows, `a` being the summed (level + 1) of its kind.
int TeleportCooldown(int a, bool is_next_lvl);

// The caption message of a target priority; the first mode again past the fifth.
std::string_view TargetModeMessage(_TargetMode mode);

inline constexpr std::string_view kHintRareCards =
    "[ru]Улучшения доступны только для карт со знаком ↑[/ru][en]Upgrades available only for rare cards[/en]";
inline constexpr std::string_view kHintMaxLevel =
    "[ru]Улучшено до максимального уровня[/ru][en]Upgraded to the maximum level[/en]";

struct UpgradeSlot {
    bool active = false;
    std::string price;   // the first cost entry, whole
    bool iconShown = false; // a type change shows the new tower's icon, a level step the alternative art
};

struct PanelButtons {
    std::array<UpgradeSlot, 3> upgrades;
    std::string hint;        // "" or the touch-and-hold message
    std::string hintUpgrade; // shown when not empty
    bool sellActive = false;
    std::string sellPrice;
    bool targetModeVisible = false;
    std::string targetCaption; // the caption message of the tower's priority
    bool targetDirVisible = false;
};

struct PanelSettings {
    bool allowTargetModeSwitch = true;
    bool allowTargetDirSwitch = false;
};

// The buttons and hints of the panel for `t`. Asks the tower which upgrades are ready, hence not const.
PanelButtons ButtonsFor(UnitTower& t, bool with_buttons, const PanelSettings& settings);

// A tower whose scene object is one of the two bases: never offered for sale.
bool IsBaseObject(const UnitTower& t);

// A whole number as the panel prints prices ("f0": rounded, halves to even).
std::string WholeText(float v);

} // namespace ZORV
