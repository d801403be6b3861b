// The two stat columns of the tower panel.
#include <sstream>

#include "units/battle_hooks.h"
#include "units/unit.h"

namespace ZORV {

namespace {
// A line break set in a tiny font size, which leaves a narrow gap between two stats.
const char* kBreak = "<size=4>\n</size>";

// Default stream formatting drops trailing zeros: 2.0 gives "2" and 1.50 gives "1.5".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
} // namespace

std::string Unit::get_stats_descr_left(bool next) const {
    const char* O = next ? "<color=#00ff00ff><b>" : "<b>";
    const char* C = next ? "</b></color>" : "</b>";
    std::string out;
    if (!IsSupport() && !IsAOE()) {
        auto effects = const_cast<Unit*>(this)->GetEffectOnHit(next);
        if (is_laser(effects)) {
            out += O + BattleHooks::Localize(effects[0].desp) + kBreak + C;
        } else {
            // Damage is cut to whole numbers before the comparison, so 12.2 to 12.9 shows as a
            // single "12" and not as "12-12".
            int d = int(GetDamageMin(next));
            int e = int(GetDamageMax(next));
            std::string label = BattleHooks::Message(GetAOERange(next) > 0 ? "aoe_dmg" : "dmg");
            out += label + O + std::to_string(d);
            if (d != e) {
                out += "-" + std::to_string(e);
            }
            out += std::string(C) + kBreak;
            // The cooldown label ends with its own bold tag, so the cooldown is never shown in green.
            std::string cd = Num(GetCooldown(next));
            // Below one second the leading zero goes: "0.75" is shown as ".75".
            if (GetCooldown(next) < 1 && !cd.empty()) {
                cd.erase(0, 1);
            }
            out += BattleHooks::Message("cooldown") + cd + "s</b>" + kBreak;
        }
    }
    // Three characters are kept, cut and not rounded: 2.75 reads "2.7".
    out += BattleHooks::Message("range") + O + Num(GetAttackRange(next)).substr(0, 3) + C;
    return out;
}

std::string Unit::get_stats_descr_right(bool next) const {
    const char* O = next ? "<color=#00ff00ff><b>" : "<b>";
    const char* C = next ? "</b></color>" : "</b>";
    std::string out;
    if (IsSupport() || IsAOE()) {
        // Support and area towers show their first effect here, since the left column leaves out
        // damage and cooldown for them.
        auto effects = const_cast<Unit*>(this)->GetEffectOnHit(next);
        if (!effects.empty()) {
            out += effects[0].desp + "\n";
        }
    }
    if (GetCritChance(next) > 0) {
        // A chance of 0.25 and a multiplier of 1.5 read "x1.5", the crit label, then "25%".
        out += "x" + (O + Num(GetCritMultiplier(next))) + C + BattleHooks::Message("crit") + O +
               std::to_string(int(GetCritChance(next) * 100)) + C + "%";
    }
    return out;
}

} // namespace ZORV
