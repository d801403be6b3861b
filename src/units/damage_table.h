#pragma once
// The damage-type-against-armour factors used in battle. Filled once, on first use, from the older
// generation of the damage table catalogue; a table that cannot be loaded stays empty (every factor 1).
#include <string>
#include <vector>

namespace ZORV {

struct DamageType {
    std::string name;
};

struct ArmorType {
    std::string name;
    std::vector<float> modifiers; // one factor per damage type
};

class DamageTable {
public:
    DamageTable() = delete;
    static inline std::vector<ArmorType> armorTypeList;
    static inline std::vector<DamageType> damageTypeList;

    static void Init();
    // Factor of damage type `dmgID` against armour `armorID`; negative indices read as 0, indices past the
    // lists (or past a short armour row) give 1.
    static float GetModifier(int armorID, int dmgID);
    static const std::vector<ArmorType>& GetAllArmorType() {
        Init();
        return armorTypeList;
    }
    static const std::vector<DamageType>& GetAllDamageType() {
        Init();
        return damageTypeList;
    }
    // Installs a table directly (tests, tools); counts as loaded.
    static void Set(std::vector<ArmorType> armor, std::vector<DamageType> damage);
    static void Unload();

private:
    static inline bool loaded_ = false;
};

} // namespace ZORV
