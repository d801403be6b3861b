#pragma once
// A timed status on a unit: its stat deltas are added (a modifier) or multiply (a multiplier) into the
// unit's running totals while it lasts.
#include <memory>
#include <string>

#include "core/enums.h"
#include "core/records.h"
#include "units/stats.h"

namespace ZORV {

class Unit;

class Effect : public db::TDItem {
public:
    int ID = 0;
    _SrcType srcType = _SrcType::None;
    int srcPrefabID = 0;
    bool stackable = false;
    float duration = 1;
    float durationRemain = 1;
    _EffType effType = _EffType::Multiplier;
    bool stun = false;
    Stats stats;

    bool IsMultiplier() const { return effType == _EffType::Multiplier; }
    void SetAsModifier(bool reset);
    void SetAsMultiplier(bool reset);
    // The neutral element of its kind: all 0 and duration 0, or all 1 and duration 1.
    void Reset();
    void SetType(int id, const Unit& unit);
    // Stamps an effect applied by the ability with catalogue id `abilityPrefabID`.
    void SetTypeAbility(int id, int abilityPrefabID) {
        ID = id;
        srcType = _SrcType::Ability;
        srcPrefabID = abilityPrefabID;
    }
    static bool FromSimilarSource(const Effect& a, const Effect& b) {
        return a.ID == b.ID && a.srcType == b.srcType && a.srcPrefabID == b.srcPrefabID;
    }
    bool FromTower() const { return srcType == _SrcType::Tower; }
    bool FromCreep() const { return srcType == _SrcType::Creep; }
    Effect Clone() const;
    // A clone changed by the bought effect perks.
    Effect ModifyWithPerk() const;
    void ApplyModifier(const Effect& m);
    void ApplyMultiplier(const Effect& m);

    static Effect NewModifier() {
        Effect e;
        e.SetAsModifier(true);
        return e;
    }
    static Effect NewMultiplier() {
        Effect e;
        e.SetAsMultiplier(true);
        return e;
    }

    void VisitFields(engine::FieldVisitor& v) override;
    // Catalogue entries carry one resource-gain entry per resource type, padded with the neutral value.
    void Verify(const std::string& asset, const std::string& where) override;
    std::unique_ptr<db::TDItem> CloneItem() const override { return std::make_unique<Effect>(*this); }
};

} // namespace ZORV
