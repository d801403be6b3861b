/*
 * Turns a tower's state into the strings, prices and visibility flags a panel can show, without
 * touching a widget. StatsText picks one source for the left text: the tower's own stat columns, a
 * text chosen by name, the factory text or the plain description. ButtonsFor separately settles
 * the upgrade slots, hints, selling and targeting. Nothing is kept between calls, but some texts
 * sum over the active towers, so they can change when another tower is built or upgraded.
 */
#include "ui/tower_panel_text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/text_localization.h"
#include "core/utf8_text.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

bool Has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// Default stream formatting drops trailing zeros, so 3.0f prints as "3" and 2.5f as "2.5";
// std::to_string would give six decimals.
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Bold for the current level, bold green for the next. The tags are also used directly through
// open and close where the marked text is a phrase rather than a single value.
struct Wrap {
    const char* open;
    const char* close;
    explicit Wrap(bool next)
        : open(next ? "<color=#00ff00ff><b>" : "<b>"), close(next ? "</b></color>" : "</b>") {}
    std::string operator()(const std::string& v) const { return open + v + close; }
};

// Summed (level + 1) over the active towers, or over those whose name contains `kind` when given.
int LevelSum(std::span<UnitTower* const> active, const std::string* kind) {
    // Levels count from 0, so a new tower adds 1: two towers at levels 0 and 2 sum to 4. Null
    // entries are skipped.
    int a = 0;
    for (const UnitTower* o : active) {
        if (o && (!kind || Has(o->unitName, *kind))) {
            a += o->level + 1;
        }
    }
    return a;
}

std::string Ru(const std::string& s) {
    return text_localization::get_locale(Language::Russian, s);
}
std::string En(const std::string& s) {
    return text_localization::get_locale(Language::English, s);
}

std::string TeleportText(const UnitTower& t, bool next, std::span<UnitTower* const> active) {
    const std::string v = Wrap(next)(std::to_string(TeleportCooldown(LevelSum(active, &t.unitName), next)));
    return "[ru]" + Ru(t.desp) + "\n" + "Таймаут перезарядки: " + v + "\n[/ru][en]" + En(t.desp) + "\n" +
           "Recharge cooldown: " + v + "\n[/en]";
}

std::string RareFactoryText(const UnitTower& t, bool next) {
    const Wrap w(next);
    // The index is clamped to the records: a level 2 tower with three records asks for index 3 as
    // its next level and gets 2, so both views show the same numbers.
    const int lvl = t.level + (next ? 1 : 0);
    // A level past the records shows the last one, as every stat getter does.
    const Stats& s = t.statsList.empty() ? Stats{}
                     : t.statsList[size_t(std::clamp(lvl, 0, int(t.statsList.size()) - 1))];
    // The displayed gain is the first entry plus one, so a tower without gain data shows 1.
    const std::string g = w(Num((s.rscGain.empty() ? 0.0f : s.rscGain[0]) + 1));
    const std::string c = w(Num(s.cooldown));
    return "[ru]Дополнительный доход: " + g + "\nТаймаут восполнения: " + c + "\n[/ru][en]Additional income: " +
           g + "\nCooldown: " + c + "\n[/en]";
}

std::string PlayerBaseText(const UnitTower& t, bool next) {
    const Wrap w(next);
    // Level 0 shows 2 cards, and its next-level view shows 3.
    const std::string n = std::to_string(t.level + (next ? 1 : 0) + 2);
    return "[ru]" + Ru(t.desp) + "\nПозволяет иметь максимум " + w.open + n + " карты" + w.close +
           " в каждой руке.[/ru][en]" + En(t.desp) + "\nAllows to have max " + w.open + n + " cards" +
           w.close + " on each hand.[/en]";
}

std::string GuidanceText(bool next, std::span<UnitTower* const> active) {
    const Wrap w(next);
    // The parity of the sum over all active towers, whatever their kind, picks the path: a sum of
    // 4 is left, 5 is right. One upgrade adds 1 to the sum, so the next-level view is simply the
    // opposite side.
    const bool odd = LevelSum(active, nullptr) % 2 == 1;
    const bool right = next ? !odd : odd;
    return "[ru]\nВыбор пути: " + w(right ? "направо" : "налево") + "[/ru][en]\nCurrnt path: " +
           w(right ? "right" : "left") + "[/en]";
}

std::string FactoryText(const UnitTower& t, bool next, std::span<UnitTower* const> active) {
    const Wrap w(next);
    // Only this tower is taken at the requested level; the others below count at their present
    // one. Each value is cut to a whole number before it is added.
    int h = int(t.GetFullHP(next));
    for (const UnitTower* o : active) {
        // The tower itself may be in the active list, and its HP is already in the sum.
        if (o && o != &t && Has(o->unitName, t.unitName)) {
            h += int(o->GetFullHP());
        }
    }
    const std::string hp = std::to_string(h);
    // The added space counts toward the length tested below, so a description of up to 45 letters
    // is short. The Russian text decides the layout for both languages.
    const std::string r = Ru(t.desp) + " ";
    // A short description leaves room for the line on its own row; the length is in letters.
    if (Utf8Length(r) < 47) {
        return "[ru]" + r + "\n" + w.open + "Живучесть: " + hp + w.close + "[/ru][en]" + En(t.desp) + w.open +
               "\nUnits HP: " + hp + w.close + "[/en]";
    }
    return "[ru]" + r + " " + w.open + "Живучесть: " + hp + w.close + "[/ru][en]" + En(t.desp) + " " + w.open +
           "\nUnits HP: " + hp + w.close + "[/en]";
}

float FirstEntry(const std::vector<float>& v) {
    return v.empty() ? 0.0f : v[0];
}

} // namespace

// Each summed level takes 2 off a start of 15, never going below 1. The next level raises the sum
// by one, hence 13: a sum of 3 shows 9 now and 7 next, while a sum of 7 shows 1 for both.
int TeleportCooldown(int a, bool is_next_lvl) {
    return std::max(1, (is_next_lvl ? 13 : 15) - 2 * a);
}

std::string_view TargetModeMessage(_TargetMode mode) {
    static const std::string_view kCaptions[] = {
        text_localization::nearest_to_base, text_localization::nearest, text_localization::strongest,
        text_localization::weakest, text_localization::rnd};
    // The second modulo brings negative values into 0..4, since % keeps the sign in C++: -1
    // becomes 4, and 5 wraps to 0.
    const int m = ((int(mode) % 5) + 5) % 5;
    return kCaptions[m];
}

TowerStatsText StatsText(const UnitTower& t, bool next, bool with_buttons, std::span<UnitTower* const> active) {
    TowerStatsText out;
    out.name = t.unitName;
    // Factories and specials are kept out even when they also count as turret, area or support, so
    // they reach the name tests below.
    if ((t.IsTurret() || t.IsAOE() || t.IsSupport()) && !t.is_factory() && !t.is_special()) {
        out.left = t.get_stats_descr_left(next);
        out.right = t.get_stats_descr_right(next);
        out.showLine = !out.right.empty();
        return out;
    }
    const std::string& n = t.unitName;
    // The name tests run before is_factory(), so a factory with one of these names gets its own
    // text rather than the HP one.
    if (Has(n, "Teleport Power Plant")) {
        out.left = TeleportText(t, next, active);
    } else if (Has(n, "Rare Resource Factory")) {
        out.left = RareFactoryText(t, next);
    } else if (Has(n, "Player Base")) {
        out.left = PlayerBaseText(t, next);
    } else if (Has(n, "Guidance System")) {
        out.keepLeft = !with_buttons;
        if (with_buttons) {
            out.left = GuidanceText(next, active);
        }
    } else if (t.is_factory()) {
        out.left = FactoryText(t, next, active);
    } else {
        out.left = t.desp;
    }
    return out;
}

bool IsBaseObject(const UnitTower& t) {
    const std::string& n = t.gameObject().name();
    return n == "Enemy_Tower_Block_base" || n == "Tower_Block_base";
}

std::string WholeText(float v) {
    // Under the default rounding mode 2.5 prints as "2" and 3.5 as "4".
    return std::to_string(int64_t(std::nearbyint(double(v))));
}

PanelButtons ButtonsFor(UnitTower& t, bool with_buttons, const PanelSettings& settings) {
    PanelButtons b;
    const bool enemy = t.is_enemy();
    if (with_buttons) {
        const int options = t.GetUpgradeOptionCount();
        for (int i = 0; i < 3; ++i) {
            UpgradeSlot& s = b.upgrades[size_t(i)];
            if (i >= options || !t.ReadyForUpgrade(i)) {
                // A skipped slot stays inactive with an empty price.
                continue;
            }
            // Type 1 replaces the tower with another one, so the price comes from that tower's
            // cost instead of this one's upgrade cost.
            if (t.GetUpgradeType() == 1) {
                const UnitTower* next = t.GetUpgradeTower(i);
                s.price = WholeText(next ? FirstEntry(next->GetCost(-1)) : 0.0f);
                s.iconShown = true;
            } else {
                s.price = WholeText(FirstEntry(t.GetUpgradeCost(0)));
            }
            // An enemy tower's slot gets its price but stays inactive and brings up no hint.
            if (!enemy) {
                s.active = true;
                b.hint = std::string(text_localization::hold_and_touch);
            }
        }
        // Low-level resource towers and the player base open the first slot even if
        // ReadyForUpgrade refused it above. The limits are level 1 and level 2 respectively.
        const bool openUpgrade =
            !enemy && ((t.IsResource() && t.level <= 1 && !t.IsSupport()) ||
                       (t.level <= 2 && t.gameObject().name() == "Player Base"));
        if (openUpgrade) {
            UpgradeSlot& s = b.upgrades[0];
            // An active slot was already priced by the loop, possibly from a replacement tower,
            // and that price must stay.
            if (!s.active) {
                s.price = WholeText(FirstEntry(t.GetUpgradeCost(0)));
            }
            s.active = true;
            b.hint = std::string(text_localization::hold_and_touch);
        } else if (!enemy) {
            // This also runs when the loop has opened a slot; the check below then drops the text,
            // so the two hints are never both set.
            b.hintUpgrade = std::string(t.level != 0 ? kHintMaxLevel : kHintRareCards);
        }
    }
    if (!b.hint.empty()) {
        b.hintUpgrade.clear();
    }
    // The sell price and the target caption are filled even when their controls are hidden;
    // visibility is decided by the flags alone.
    b.sellPrice = WholeText(FirstEntry(t.GetSellValue()));
    // Bases are never for sale, whatever their data says; the enemy's towers are not the player's.
    b.sellActive = with_buttons && !t.disableSelling && !enemy && !t.is_base() && !IsBaseObject(t);
    b.targetModeVisible = with_buttons && !enemy && t.IsTurret() && settings.allowTargetModeSwitch;
    b.targetCaption = std::string(TargetModeMessage(t.targetMode));
    b.targetDirVisible = with_buttons && !enemy && t.IsTurret() && t.UseDirectionalTargeting() &&
                         settings.allowTargetDirSwitch;
    return b;
}

} // namespace ZORV
