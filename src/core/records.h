#pragma once
// Plain catalogue records. Other subsystems derive their own items (effects, perks, abilities) from
// TDItem and tell the item catalogues which type to build, so the catalogues load them without knowing them.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fields.h"

namespace ZORV {

struct RscItem {
    std::string name;
    std::string icon;
    bool enableCarry = false;
    void VisitFields(engine::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("icon", icon);
        v.Field("enableCarry", enableCarry);
    }
};

// The catalogues' own view of their records. Battle code keeps its working copies of the same data in
// its own types; these are what the assets hold.
namespace db {

class TDItem {
public:
    int prefabID = -1;
    int instanceID = -1;
    std::string icon; // name of the image
    std::string name = "Item";
    std::string desp = "Item's description";

    TDItem() = default;
    TDItem(const TDItem&) = default;
    TDItem& operator=(const TDItem&) = default;
    virtual ~TDItem() = default;

    virtual void VisitFields(engine::FieldVisitor& v) {
        v.Field("prefabID", prefabID);
        v.Field("instanceID", instanceID);
        v.Field("icon", icon);
        v.Field("name", name);
        v.Field("desp", desp);
    }
    // Repairs out-of-range content after loading, warning through CatalogueWarning(asset, where, ...).
    virtual void Verify(const std::string& asset, const std::string& where) {
        (void)asset;
        (void)where;
    }
    // A deep copy of the whole item, of its real type.
    virtual std::unique_ptr<TDItem> CloneItem() const { return std::make_unique<TDItem>(*this); }

    // Copies the five catalogue fields only.
    static void Clone(const TDItem& src, TDItem& tgt) {
        tgt.prefabID = src.prefabID;
        tgt.instanceID = src.instanceID;
        tgt.icon = src.icon;
        tgt.name = src.name;
        tgt.desp = src.desp;
    }
};

struct DAType {
    std::string name;
    virtual ~DAType() = default;
    virtual void VisitFields(engine::FieldVisitor& v) { v.Field("name", name); }
};

struct DamageType : DAType {};

struct ArmorType : DAType {
    // One factor per damage type, in the order of the damage type list.
    std::vector<float> modifiers;
    void VisitFields(engine::FieldVisitor& v) override {
        DAType::VisitFields(v);
        // An entry the reader cannot take keeps the neutral factor, not 0 (a tower that kills nothing).
        v.Field("modifiers", modifiers, 1.0f);
    }
};

} // namespace db
} // namespace ZORV
