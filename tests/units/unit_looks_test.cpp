// Every kind of the shipped catalogues has its own silhouette, both sides share it but carry their own
// shape mark, and upgrades show.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/unit_db.h"
#include "platform/engine/engine.h"
#include "platform/render/render_components.h"
#include "support/shipped_data.h"
#include "units/battle_hooks.h"
#include "units/effect_catalogue.h"
#include "units/register.h"
#include "units/unit_creep.h"
#include "units/unit_tower.h"

namespace {

// Loads the unit templates of the shipped data and compares their mesh recipes, without waking a
// unit or drawing anything. Component types are registered before the lists are first asked for,
// because the templates are built from them. Tower_DB and Creep_DB are static and outlive a test,
// so they are reset on both sides of it. The destructor's body runs before the engine member is
// destroyed, so the lists let go of their templates first.
struct UnitLooks : ::testing::Test {
    engine::Engine eng{zorv_test::ShippedData()};
    UnitLooks() {
        ZORV::BattleHooks::Clear();
        ZORV::RegisterUnitComponents(eng.registry());
        ZORV::Tower_DB::Reset();
        ZORV::Creep_DB::Reset();
    }
    ~UnitLooks() override {
        ZORV::Tower_DB::Reset();
        ZORV::Creep_DB::Reset();
    }
};

// The shape of a recipe, leaving out colours and the side mark: what is left when colour is gone.
std::string Silhouette(const engine::MeshRenderer& r) {
    // Writes the recipe out as text, so that equal shapes give equal strings usable as map keys.
    // Numbers keep the stream's six significant digits, so a smaller difference does not count as
    // another shape. The level at which a part appears is included: two kinds that differ only in
    // that are told apart.
    std::ostringstream s;
    auto v = [&](engine::Vec3 p) { s << p.x << "," << p.y << "," << p.z << ";"; };
    s << r.mesh << "/" << r.segments << ":";
    v(r.size);
    v(r.offset);
    v(r.rotation);
    for (const auto& p : r.parts) {
        s << "|" << p.mesh << "/" << p.segments << "/" << p.minLevel << ":";
        v(p.size);
        v(p.offset);
        v(p.rotation);
    }
    return s.str();
}

// How many solids are drawn at `level`.
size_t PartsAt(engine::MeshRenderer& r, int level) {
    std::vector<engine::MeshPart> out;
    // The renderer belongs to a template shared by both tests, so its shown level is put back
    // after asking for the parts.
    int keep = r.shownLevel;
    r.shownLevel = level;
    r.GetParts(out);
    r.shownLevel = keep;
    return out.size();
}

struct Look {
    std::string name;
    bool player;
    engine::MeshRenderer* renderer;
};

void CheckKinds(const std::vector<Look>& looks, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(looks.empty());
    // Indexed by side: 0 holds the enemy kinds, 1 the player kinds. Uniqueness is required only
    // within a side.
    std::map<std::string, std::string> bySilhouette[2];
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        ASSERT_NE(l.renderer, nullptr) << "no mesh recipe";
        EXPECT_EQ(l.renderer->detail, l.player ? "ring" : "spike") << "the side's shape mark";
        // When the silhouette is already there, nothing is inserted and the iterator points at the
        // earlier kind, whose name goes into the message.
        auto [it, fresh] = bySilhouette[l.player].emplace(Silhouette(*l.renderer), l.name);
        EXPECT_TRUE(fresh) << "looks the same as " << it->second;
        EXPECT_GE(l.renderer->parts.size(), 1u) << "a single solid is no silhouette";
    }
    // Each enemy kind is a player kind in other colours.
    for (const auto& [sil, name] : bySilhouette[0]) {
        // Checked one way only: a player kind without an enemy counterpart passes.
        EXPECT_TRUE(bySilhouette[1].count(sil)) << name << " has no player counterpart";
    }
}

TEST_F(UnitLooks, EveryKindHasItsOwnSilhouetteAndEverySideItsMark) {
    auto* towers = ZORV::Tower_DB::GetList(false);
    auto* creeps = ZORV::Creep_DB::GetList(false);
    ASSERT_NE(towers, nullptr);
    ASSERT_NE(creeps, nullptr);
    std::vector<Look> buildings, units;
    for (int i = 0; i < int(towers->size()); ++i) {
        auto* t = ZORV::Tower_DB::GetItem<ZORV::UnitTower>(i);
        ASSERT_NE(t, nullptr);
        buildings.push_back({t->gameObject().name(), !t->is_enemy(), t->gameObject().GetComponent<engine::MeshRenderer>()});
    }
    for (int i = 0; i < int(creeps->size()); ++i) {
        auto* c = ZORV::Creep_DB::GetItem<ZORV::UnitCreep>(i);
        ASSERT_NE(c, nullptr);
        // For creeps the side comes from the colour in the name: one that is not orange is the
        // player's.
        units.push_back({c->gameObject().name(), !c->is_orange(), c->gameObject().GetComponent<engine::MeshRenderer>()});
    }
    CheckKinds(buildings, "towers, factories and plants");
    CheckKinds(units, "creeps");
    // A creep never looks like a building.
    for (const Look& c : units) {
        for (const Look& b : buildings) {
            EXPECT_NE(Silhouette(*c.renderer), Silhouette(*b.renderer)) << c.name << " and " << b.name;
        }
    }
}

TEST_F(UnitLooks, EachUpgradeLevelAddsSomethingToSee) {
    auto* towers = ZORV::Tower_DB::GetList(false);
    ASSERT_NE(towers, nullptr);
    for (int i = 0; i < int(towers->size()); ++i) {
        auto* t = ZORV::Tower_DB::GetItem<ZORV::UnitTower>(i);
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->gameObject().name());
        auto* r = t->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        for (int level = 1; level < int(t->statsList.size()); ++level) {
            // Compares the number of solids, so a level that merely swaps one part for another
            // fails. Towers with a single level have no pair to compare and pass.
            EXPECT_GT(PartsAt(*r, level), PartsAt(*r, level - 1)) << "level " << level << " looks like the one before";
        }
    }
}

} // namespace
