#pragma once
// A timed status on a unit: its stat deltas are added (a modifier) or multiply (a multiplier) into the
// unit's running totals while it lasts.
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

    Effect() = default;
    Effect(const Effect&) = default;
    Effect& operator=(const Effect&) = default;
    // Moves hand over the storage of the texts and lists (the catalogue record base would copy them).
    Effect(Effect&& o) noexcept;
    Effect& operator=(Effect&& o) noexcept;
    ~Effect() override = default;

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

private:
    void TakeFrom(Effect& o) noexcept;
};

// A list of effects shared by every attack of one unit and by the attacks in flight, freed with the last
// holder. The count is a plain integer: the game runs on one thread, and every hit copies a handle.
class SharedEffects {
public:
    SharedEffects() = default;
    explicit SharedEffects(std::vector<Effect> list) : b_(new Block{std::move(list), 1}) {}
    SharedEffects(const SharedEffects& o) : b_(o.b_) {
        if (b_) {
            ++b_->holders;
        }
    }
    SharedEffects(SharedEffects&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    SharedEffects& operator=(SharedEffects o) noexcept {
        std::swap(b_, o.b_);
        return *this;
    }
    ~SharedEffects() {
        if (b_ && --b_->holders == 0) {
            delete b_;
        }
    }

    explicit operator bool() const { return b_ != nullptr; }
    const std::vector<Effect>& operator*() const { return b_->list; }
    const std::vector<Effect>* operator->() const { return &b_->list; }
    bool operator==(const SharedEffects& o) const { return b_ == o.b_; }

private:
    struct Block {
        std::vector<Effect> list;
        int holders;
    };
    Block* b_ = nullptr;
};

} // namespace ZORV
