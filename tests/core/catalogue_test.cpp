/*
 * Feeds short JSON texts, the shipped data and small data folders to the catalogue loaders, and
 * checks the lookups, the repairs and the messages that come out. Warnings are gathered by a log
 * sink that lives as long as its capture object. Unit lists need an engine with the local
 * component types registered before prefabs are parsed, so two fixtures do that first. The static
 * catalogues outlive a test, which is why several tests reset them. The closing tests write a
 * whole data folder, start an engine on it and compare the single start-up message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/catalogue_check.h"
#include "core/catalogue_entry.h"
#include "core/catalogue_reader.h"
#include "core/damage_table_db.h"
#include "core/item_db.h"
#include "core/rsc_db.h"
#include "core/text_localization.h"
#include "core/unit_db.h"
#include "core/utf8_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/shipped_data.h"
#include "support/temp_dir.h"

namespace {

using ZORV::ItemCatalogue;
using ZORV::UnitCatalogue;

// Collects warnings so a test can tell which file, entry and field a repair named.
class LogCapture {
public:
    // The log keeps a pointer to this object, so it has to be set back in the destructor; a later
    // warning would otherwise write into a dead object.
    LogCapture() { engine::SetLogSink(&Sink, this); }
    // Clears the sink instead of putting an earlier one back, so captures are used one after
    // another and not nested.
    ~LogCapture() { engine::SetLogSink(nullptr, nullptr); }
    // The parts must all stand in one and the same line, in any order. Parts spread over two
    // warnings do not count, and an empty log answers false.
    bool Has(std::initializer_list<std::string> parts) const {
        for (const std::string& l : lines) {
            bool all = true;
            for (const std::string& p : parts) {
                all = all && l.find(p) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;

private:
    // Static, so that it can be passed as a plain function; the object comes back through user.
    // The text is copied into a string, as a view need not outlive the call.
    static void Sink(engine::LogLevel level, std::string_view text, void* user) {
        if (level >= engine::LogLevel::Warning) {
            static_cast<LogCapture*>(user)->lines.emplace_back(text);
        }
    }
};

TEST(ItemCatalogue, LookupsByIndexAndIdFollowTheListOrder) {
    ItemCatalogue db("DB/EffectDB", "effectList");
    std::string error;
    ASSERT_TRUE(db.LoadText(R"({"effectList": [
        {"prefabID": 4, "name": "Slow"}, {"prefabID": 9, "name": "Burn"}, {"prefabID": 4, "name": "Again"}]})",
                            "DB/EffectDB", nullptr, false, &error))
        << error;
    // The id list keeps repeats and follows positions, while a lookup by id stops at the first
    // match.
    EXPECT_EQ(db.GetPrefabIDList(), (std::vector<int>{4, 9, 4}));
    EXPECT_EQ(db.GetPrefabIndex(4), 0) << "a repeated id finds the first entry";
    EXPECT_EQ(db.GetPrefab(4)->name, "Slow");
    EXPECT_EQ(db.GetPrefabIndex(7), -1);
    EXPECT_EQ(db.GetPrefab(7), nullptr);
    // -1 is also the answer for an unknown id, so handing it on to GetItem gives null and not a
    // wrong entry; 3 is one past the end.
    for (int bad : {-1, 3, 100}) {
        EXPECT_EQ(db.GetItem(bad), nullptr) << bad;
    }
    EXPECT_EQ(db.GetItem(2)->name, "Again");
    EXPECT_EQ(db.label, (std::vector<std::string>{"0 - Slow", "1 - Burn", "2 - Again"}));
}

TEST(ItemCatalogue, WrongTypesKeepTheDefaultAndNameFileEntryAndField) {
    LogCapture log;
    ItemCatalogue db("DB/PerkDB", "perkList");
    // A wrong type does not fail the load. The second entry stays in the list with prefabID -1 and
    // the default desp, so positions after such an entry would not shift.
    ASSERT_TRUE(db.LoadText(R"({"perkList": [
        {"prefabID": 1, "name": "Good"},
        {"prefabID": "two", "name": "Bad id", "desp": 5}], "rscIcon": 3})",
                            "DB/PerkDB", nullptr, true));
    ASSERT_EQ(db.items.size(), 2u);
    EXPECT_EQ(db.items[1]->prefabID, -1);
    EXPECT_EQ(db.items[1]->desp, "Item's description");
    EXPECT_EQ(db.rscIcon, "");
    EXPECT_TRUE(log.Has({"DB/PerkDB", "perkList[1]", "prefabID", "integer"}));
    EXPECT_TRUE(log.Has({"DB/PerkDB", "perkList[1]", "desp", "string"}));
    EXPECT_TRUE(log.Has({"DB/PerkDB", "rscIcon"}));
}

TEST(ItemCatalogue, NotAnObjectIsRefusedWithTheReason) {
    // The first text is broken JSON; the other two are valid JSON whose top level is not an
    // object.
    for (const char* text : {"{oops", "[1, 2]", "\"text\""}) {
        SCOPED_TRACE(text);
        ItemCatalogue db("DB/EffectDB", "effectList");
        std::string error;
        EXPECT_FALSE(db.LoadText(text, "DB/EffectDB", nullptr, false, &error));
        EXPECT_NE(error.find("DB/EffectDB"), std::string::npos);
    }
}

// Each catalogue has its table of valid ranges; a number outside keeps the default and is told by asset,
// entry and field, as a value of the wrong type is.
TEST(CatalogueRanges, NumbersOutsideTheirRangeKeepTheDefaultAndAreTold) {
    // A small entry type with its own VisitFields, so the ranges can be tried without the real
    // effect class. The names given to Field are the JSON keys.
    struct Effect {
        std::string name;
        float duration = 2;
        int effType = 0;
        float hp = 0; // a stat modifier: only the bound of any number
        void VisitFields(engine::FieldVisitor& v) {
            v.Field("name", name);
            v.Field("duration", duration);
            v.Field("effType", effType);
            v.Field("hp", hp);
        }
    };
    struct Case {
        const char* source;
        const char* entry;
        const char* told;
    };
    // Each entry breaks one limit: -1 is below the lower end of 0 for duration, 7 is above the 0
    // .. 1 of effType, and 1e308 is a valid double but far beyond the largest float of about
    // 3.4e38.
    const Case cases[] = {
        {"DB/EffectDB", R"({"name": "Slow", "duration": -1})", "effectList[0] \"Slow\".duration: -1 is out of 0"},
        {"DB/EffectDB_Obsolete", R"({"name": "Old", "effType": 7})", "effectList[0] \"Old\".effType: 7 is out of 0 .. 1"},
        {"DB/EffectDB", R"({"name": "Wild", "hp": 1e308})", "effectList[0] \"Wild\".hp: 1e+308 is out of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        std::vector<Effect> list;
        ZORV::CatalogueRead r = ZORV::ReadCatalogueText(std::string(R"({"effectList": [)") + c.entry + "]}", c.source,
                                                        [&](engine::FieldVisitor& v) { v.Field("effectList", list); });
        ASSERT_TRUE(r.ok) << r.error;
        // A repair is counted but does not make the read fail, so ok and problems have to be
        // checked separately.
        EXPECT_EQ(r.problems, 1);
        EXPECT_TRUE(log.Has({c.source, c.told})) << (log.lines.empty() ? "" : log.lines[0]);
        ASSERT_EQ(list.size(), 1u);
        // The three fields are compared for each case: the bad one must have kept its default, and
        // the absent ones must be untouched.
        EXPECT_EQ(list[0].duration, Effect{}.duration);
        EXPECT_EQ(list[0].effType, Effect{}.effType);
        EXPECT_EQ(list[0].hp, Effect{}.hp);
    }
    // A negative modifier is a modifier, not an error.
    LogCapture log;
    std::vector<Effect> list;
    ZORV::ReadCatalogueText(R"({"effectList": [{"name": "Drain", "hp": -4}]})", "DB/EffectDB",
                            [&](engine::FieldVisitor& v) { v.Field("effectList", list); });
    EXPECT_EQ(list.at(0).hp, -4);
    EXPECT_TRUE(log.lines.empty());
}

TEST(DamageTableCatalogue, FactorRowsAreRepairedToTheDamageListLength) {
    LogCapture log;
    // Two damage types mean two factors a row. Light has one and is filled up with the neutral 1,
    // giving {1.5, 1}. Heavy has three: -2 becomes 0, not 1, and the surplus 9 is cut, giving
    // {0.5, 0}.
    auto db = ZORV::DamageTableAsset::LoadText(R"({
        "damageTypeList": [{"name": "Bullet"}, {"name": "Shell"}],
        "armorTypeList": [{"name": "Light", "modifiers": [1.5]},
                          {"name": "Heavy", "modifiers": [0.5, -2, 9]}]})",
                                               "DB/DamageTableDB_Obsolete");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->armorTypeList[0].modifiers, (std::vector<float>{1.5f, 1.0f}));
    EXPECT_EQ(db->armorTypeList[1].modifiers, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_TRUE(log.Has({"DB/DamageTableDB_Obsolete", "armorTypeList[0]", "Light", "modifiers"}));
    EXPECT_TRUE(log.Has({"DB/DamageTableDB_Obsolete", "armorTypeList[1]", "modifiers[1]", "negative"}));
    EXPECT_FLOAT_EQ(db->GetModifier(0, 0), 1.5f);
    // Index 5 lies outside the two-entry lists and answers the neutral 1, so damage is left
    // unchanged.
    EXPECT_FLOAT_EQ(db->GetModifier(5, 0), 1.0f);
    EXPECT_EQ(db->armorlb, (std::vector<std::string>{"0 - Light", "1 - Heavy"}));

    // A factor that is not a number is told as kept at its default, and the default is the neutral 1.
    auto typed = ZORV::DamageTableAsset::LoadText(R"({
        "damageTypeList": [{"name": "Bullet"}, {"name": "Shell"}],
        "armorTypeList": [{"name": "Light", "modifiers": ["x", null]}]})",
                                                  "DB/DamageTableDB_Obsolete");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->armorTypeList[0].modifiers, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_TRUE(log.Has({"armorTypeList[0] \"Light\".modifiers[0]", "kept default"}));
    EXPECT_EQ(db->damagelb, (std::vector<std::string>{"0 - Bullet", "1 - Shell"}));
}

TEST(RscCatalogue, NamesAndIconsByIndex) {
    auto db = ZORV::Rsc_DB::LoadText(R"({"rscList": [{"name": "Money", "icon": "coin"}, {"name": ""}]})",
                                     "DB/RscDB");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->rscList.size(), 2u);
    // The replacement name is built from the position, here 1.
    EXPECT_EQ(db->rscList[1].name, "Resource 1") << "an empty name is repaired";
    EXPECT_EQ(db->rsclb[0], "0 - Money");
}

// A stand-in for the units library's templates: what the catalogue reads of a unit.
class UnitTower : public engine::Component, public ZORV::CatalogueEntry {
    // The component is known by its type name, which is what the "type" key of a prefab and the
    // catalogue's third constructor argument refer to.
    ZORV_COMPONENT(UnitTower)
public:
    int prefabID = -1;
    std::string unitName;
    // The shipped factories checked further down have the value 3 here.
    int towerType = 0;
    bool hideInInspector = false;
    // The strings are the keys of the component in a prefab's JSON, so "unitName": "Gun" ends up
    // in unitName. Renaming one would leave the field at its default.
    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("prefabID", prefabID);
        v.Field("unitName", unitName);
        v.Field("towerType", towerType);
        v.Field("hideInInspector", hideInInspector);
    }
    // This type answers for its id and name itself, through the CatalogueEntry interface, unlike
    // UnitCreep below.
    int GetCatalogueID() const override { return prefabID; }
    std::string GetCatalogueName() const override { return unitName; }
};

// A unit type that knows nothing of the catalogue: its id and name are read from its fields.
class UnitCreep : public engine::Component {
    ZORV_COMPONENT(UnitCreep)
public:
    int prefabID = -1;
    std::string unitName;
    std::vector<int> effectImmunityList;
    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("prefabID", prefabID);
        v.Field("unitName", unitName);
        v.Field("effectImmunityList", effectImmunityList);
    }
};

class UnitCatalogueTest : public ::testing::Test {
protected:
    // Registration comes before any template or prefab is made, since prefab text names its
    // components by type.
    UnitCatalogueTest() {
        eng.registry().Register<UnitTower>();
        eng.registry().Register<UnitCreep>();
    }
    // Makes an object in the engine's world, which outlasts the test body. Without a unit the id
    // is not used and the object stays bare, as a case the catalogue has to sort out.
    engine::GameObject* Template(const std::string& name, int id, bool withUnit = true) {
        engine::GameObject* t = eng.world().CreateTemplate(name);
        if (withUnit) {
            auto* u = t->AddComponent<UnitTower>();
            u->prefabID = id;
            u->unitName = name;
        }
        return t;
    }
    engine::Engine eng;
};

TEST_F(UnitCatalogueTest, VerifyListFillsEntriesFromObjectsAndDropsEmptyPositions) {
    UnitCatalogue db("DB/TowerDB", "towerList", "UnitTower");
    engine::GameObject* a = Template("A", 1);
    engine::GameObject* b = Template("B", 2);
    engine::GameObject* c = Template("C", 3);
    engine::GameObject* bare = Template("Bare", 0, false);
    // 0: entry only; 1: object only; 2: neither; 3: object without a unit; 4: entry only, past objList.
    db.entries = {engine::Ref<engine::Component>(a->GetComponent<UnitTower>()), nullptr, nullptr, nullptr,
                  engine::Ref<engine::Component>(c->GetComponent<UnitTower>())};
    db.objList = {nullptr, b->ref(), nullptr, bare->ref()};
    // Position 0 gains its object, 1 gains its tower and 4 gains its object, while 2 and 3 have no
    // tower to offer and are dropped. What remains is A, B and C, with both lists at the same
    // length.
    db.VerifyList();
    ASSERT_EQ(db.entries.size(), 3u);
    ASSERT_EQ(db.objList.size(), 3u);
    EXPECT_EQ(db.GetItem(0), a->GetComponent<UnitTower>());
    EXPECT_EQ(db.GetItem(1), b->GetComponent<UnitTower>()) << "the object's tower fills the empty entry";
    EXPECT_EQ(db.GetItem(2), c->GetComponent<UnitTower>()) << "later entries move up";
    EXPECT_EQ(db.objList[0].get(), a);
    EXPECT_EQ(db.objList[2].get(), c);
}

TEST_F(UnitCatalogueTest, LoadsTemplatesByPrefabNameAndLeavesOutWhatIsNotAUnit) {
    LogCapture log;
    // Prefabs are made known by name first, because LoadText resolves the names in towerList while
    // it reads.
    eng.loader().PrefabFromText(
        "gun", R"({"components": [{"type": "UnitTower", "prefabID": 5, "unitName": "Gun"}]})");
    eng.loader().PrefabFromText(
        "dup", R"({"components": [{"type": "UnitTower", "prefabID": 5, "unitName": "Dup"}]})");
    eng.loader().PrefabFromText("rock", R"({"components": []})");
    UnitCatalogue db("DB/TowerDB", "towerList", "UnitTower");
    std::string error;
    ASSERT_TRUE(db.LoadText(R"({"towerList": ["gun", "missing", "rock", "dup"]})", "DB/TowerDB", &error))
        << error;
    // "missing" has no prefab and "rock" has no UnitTower, so "gun" and "dup" move together at
    // positions 0 and 1.
    ASSERT_EQ(db.entries.size(), 2u);
    EXPECT_EQ(db.GetPrefabIndex(5), 0);
    EXPECT_EQ(db.label, (std::vector<std::string>{"0 - Gun", "1 - Dup"}));
    EXPECT_EQ(db.GetPrefabIDList(), (std::vector<int>{5, 5}));
    EXPECT_EQ(db.GetItem(2), nullptr);
    EXPECT_TRUE(log.Has({"DB/TowerDB", "towerList[1]", "missing"}));
    EXPECT_TRUE(log.Has({"DB/TowerDB", "towerList[2]", "rock", "UnitTower"}));
    // The index here is the one after closing up: "dup" was the fourth name in the text but is now
    // entry 1. The two warnings above use positions in the text. The repeated id is told but the
    // entry is kept.
    EXPECT_TRUE(log.Has({"DB/TowerDB", "towerList[1]", "Dup", "prefabID", "used again"}));
}

// The shipped content: the ids, names and pairings that other parts of the game rely on.
class GameContentTest : public ::testing::Test {
protected:
    GameContentTest() : eng(zorv_test::ShippedData()) {
        eng.registry().Register<UnitTower>();
        eng.registry().Register<UnitCreep>();
        // Drops whatever an earlier test left in the static catalogues, so they are filled again
        // from this engine's shipped data.
        ZORV::Tower_DB::Reset();
        ZORV::Creep_DB::Reset();
    }
    // The body runs before the member eng is destroyed, so the catalogues let go of their units
    // while the engine still exists.
    ~GameContentTest() override {
        ZORV::Tower_DB::Reset();
        ZORV::Creep_DB::Reset();
    }
    // Returns the word at position n, counted from 0, or an empty string if there are fewer.
    // Word("Enemy Tank Units Factory", 1) finds the space at 5, starts at 6 and returns "Tank".
    // For the last word find gives npos, and substr stops at the end of the name. Words are split
    // at single spaces.
    static std::string Word(const std::string& name, size_t n) {
        size_t start = 0;
        for (size_t i = 0; i < n; ++i) {
            start = name.find(' ', start);
            if (start == std::string::npos) {
                return "";
            }
            ++start;
        }
        return name.substr(start, name.find(' ', start) - start);
    }
    UnitTower* Tower(int pid) { return ZORV::Tower_DB::GetPrefab<UnitTower>(pid); }
    UnitCreep* Creep(int pid) {
        return ZORV::Creep_DB::GetItem<UnitCreep>(ZORV::Creep_DB::GetPrefabIndex(pid));
    }
    engine::Engine eng;
};

TEST_F(GameContentTest, EveryCatalogueLoadsWithoutRepairs) {
    LogCapture log;
    EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ASSERT_NE(ZORV::Tower_DB::Init(), nullptr);
    ASSERT_NE(ZORV::Creep_DB::Init(), nullptr);
    // The damage tables are dropped first so that Init reads them while the log is captured; a
    // table loaded earlier would bring no warnings.
    ZORV::DamageTableDB::Reset();
    ZORV::DamageTable_DB::Reset();
    ASSERT_NE(ZORV::DamageTableDB::Init(), nullptr);
    ASSERT_NE(ZORV::DamageTable_DB::Init(), nullptr);
    // A line that mentions "DB/" points at a catalogue, so one is enough to fail. Other warnings
    // are left alone.
    for (const std::string& l : log.lines) {
        EXPECT_EQ(l.find("DB/"), std::string::npos) << l;
    }
    EXPECT_EQ(ZORV::Rsc_DB::GetCount(), 1) << "money only";

    // Battle reads the older table; both generations hold the same factors.
    auto* battle = ZORV::DamageTableDB::Init();
    auto* current = ZORV::DamageTable_DB::Init();
    // Equal labels also mean equally many armour types, which the loop needs to index both tables
    // with the same a.
    ASSERT_EQ(battle->armorlb, current->armorlb);
    ASSERT_EQ(battle->damagelb, current->damagelb);
    for (size_t a = 0; a < battle->armorTypeList.size(); ++a) {
        EXPECT_EQ(battle->armorTypeList[a].modifiers, current->armorTypeList[a].modifiers);
        EXPECT_EQ(battle->armorTypeList[a].modifiers.size(), battle->damageTypeList.size());
    }
    ZORV::DamageTableDB::Reset();
    ZORV::DamageTable_DB::Reset();

    std::vector<int> ids = ZORV::Effect_DB::GetPrefabIDList();
    ASSERT_FALSE(ids.empty());
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        // A repeated id would find its first position: if the entry at 5 had the id of the one at
        // 2, the lookup would give 2 and not 5.
        EXPECT_EQ(ZORV::Effect_DB::GetPrefabIndex(id), int(i)) << "effect ids are unique";
        EXPECT_TRUE(ZORV::IsBilingual(ZORV::Effect_DB::GetPrefab(id)->desp)) << id;
    }
}

TEST_F(GameContentTest, CardsFactoriesAndUnitsPairUp) {
    auto* list = ZORV::Tower_DB::GetList(true);
    ASSERT_NE(list, nullptr);
    std::vector<UnitTower*> cards;
    for (auto& e : *list) {
        auto* t = dynamic_cast<UnitTower*>(e.get());
        ASSERT_NE(t, nullptr);
        // Hidden towers are in the catalogue but are not cards, so a card id is the position among
        // the visible ones and not the position in the list.
        if (!t->hideInInspector) {
            cards.push_back(t);
        }
    }
    ASSERT_EQ(cards.size(), 30u) << "card ids 0-29";
    EXPECT_NE(cards[29]->unitName.find("Enemy Tank Units Factory"), std::string::npos);
    EXPECT_EQ(cards[29]->towerType, 3);

    struct Pair {
        int unit, factory;
    };
    // Prefab ids of each unit and the factory paired with it: units 1 to 5 are the enemy's, 7 to
    // 11 the blue side's.
    const Pair pairs[] = {{1, 34}, {2, 35}, {3, 33}, {4, 36},  {5, 32},
                          {7, 13}, {8, 14}, {9, 15}, {10, 16}, {11, 17}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.unit);
        UnitTower* f = Tower(p.factory);
        UnitCreep* u = Creep(p.unit);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(f->towerType, 3);
        bool blue = u->gameObject().name().find("blue") != std::string::npos;
        EXPECT_EQ(blue, p.unit >= 6);
        EXPECT_EQ(blue, f->unitName.find("Enemy") == std::string::npos)
            << "the factory is of the unit's side";
        // Enemy names have the side as their first word, so the kind is compared from the second;
        // blue names start with the kind itself.
        size_t word = blue ? 0 : 1;
        EXPECT_EQ(Word(u->unitName, word), Word(f->unitName, word));
        // Two missing words would compare as equal, so the word must also exist.
        EXPECT_FALSE(Word(u->unitName, word).empty());
    }
    // The ASSERT covers the same ids as the counting loop below, which uses the pointers without a
    // test of its own.
    for (int pid = 0; pid < 12; ++pid) {
        ASSERT_NE(Creep(pid), nullptr) << pid;
        EXPECT_EQ(ZORV::Creep_DB::GetPrefabIndex(pid), pid);
    }
    int enemyTanks = 0;
    for (int pid = 0; pid < 12; ++pid) {
        enemyTanks += Creep(pid)->unitName.find("Enemy Tank") != std::string::npos;
    }
    EXPECT_EQ(enemyTanks, 1);

    ASSERT_NE(Tower(11), nullptr);
    EXPECT_NE(Tower(11)->unitName.find("Player Base"), std::string::npos);
    EXPECT_EQ(Tower(11)->gameObject().name(), "Tower_Block_base");
    EXPECT_NE(Tower(12)->unitName.find("Enemy Base"), std::string::npos);
}

TEST_F(GameContentTest, EnemyNamesCarryThePrefixTheReportsCutAndEachUnlockHasOneCard) {
    const char* unlocks[] = {"Common Slowdown Tower", "Rare Slowdown Tower",   "Common Support Tower",
                             "Rare Support Tower",    "Rare Resource Factory", "Teleport Power Plant",
                             "Factory Power Plant",   "Guidance System",       "Tank Units Factory"};
    auto* list = ZORV::Tower_DB::GetList();
    ASSERT_NE(list, nullptr);
    // The 9 is the number of unlocks and is written again in the loop and in the final check, so
    // adding a name means changing all of them.
    std::vector<int> unlockCount(9, 0);
    for (auto& e : *list) {
        auto* t = dynamic_cast<UnitTower*>(e.get());
        SCOPED_TRACE(t->unitName);
        bool enemy = t->unitName.find("Enemy") != std::string::npos;
        if (enemy && ZORV::IsBilingual(t->unitName)) {
            std::string ru = text_localization::get_locale(ZORV::Language::Russian, t->unitName);
            std::string en = text_localization::get_locale(ZORV::Language::English, t->unitName);
            // rfind with position 0 can match only at the very start, which makes it a test for a
            // prefix.
            EXPECT_EQ(en.rfind("Enemy ", 0), 0u);
            EXPECT_TRUE(ru.rfind("Вражеский ", 0) == 0 || ru.rfind("Вражеская ", 0) == 0) << ru;
            // Both Russian prefixes are 10 characters long with their space, so a name must go on
            // after them. Utf8Length counts characters; size() would count two bytes for each
            // Cyrillic letter.
            EXPECT_GT(ZORV::Utf8Length(ru), 10u);
        }
        for (size_t i = 0; i < 9; ++i) {
            if (!enemy && t->unitName.find(unlocks[i]) != std::string::npos) {
                ++unlockCount[i];
            }
        }
    }
    // All ones means that no unlock lacks its card and none matches two cards.
    EXPECT_EQ(unlockCount, std::vector<int>(9, 1));
    // These two are matched by their exact names, so they carry no language tags.
    EXPECT_EQ(Tower(7)->unitName, "Rare Resource Factory");
    EXPECT_EQ(Tower(23)->unitName, "Enemy Rare Resource Factory");
}

TEST_F(GameContentTest, CopyFromTheOlderGenerationKeepsTheEntries) {
    // Starts from a fresh catalogue, so that the flag is false before the copy and its change can
    // be seen.
    ZORV::Effect_DB::Reset();
    std::vector<int> before = ZORV::Effect_DB::GetPrefabIDList();
    EXPECT_FALSE(ZORV::Effect_DB::UpdatedToPost_2018_3());
    ZORV::Effect_DB::CopyFromOldDB();
    EXPECT_TRUE(ZORV::Effect_DB::UpdatedToPost_2018_3());
    EXPECT_EQ(ZORV::Effect_DB::GetPrefabIDList(), before);
    // The fixture resets just the tower and creep catalogues, so the copied effects, and the
    // resources at the end, are dropped by hand.
    ZORV::Effect_DB::Reset();

    ZORV::Tower_DB::CopyFromOldDB();
    EXPECT_TRUE(ZORV::Tower_DB::UpdatedToPost_2018_3());
    EXPECT_EQ(ZORV::Tower_DB::GetPrefabIndex(36), 29);
    ZORV::Rsc_DB::CopyFromOldDB();
    EXPECT_TRUE(ZORV::Rsc_DB::UpdatedToPost_2018_3());
    EXPECT_EQ(ZORV::Rsc_DB::GetName(0), "Money");
    ZORV::Rsc_DB::Reset();
}

TEST(RequiredCatalogues, AMissingCatalogueIsOneClearMessage) {
    namespace fs = std::filesystem;
    fs::path dir = zorv_test::UniqueTempDir("zorv_core_catalogue_check");
    // Clears what a run that broke off may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "DB");
    const std::pair<const char*, const char*> lists[] = {{"TowerDB", "towerList"}, {"CreepDB", "creepList"},
                                                         {"AbilityDB", "abilityList"}, {"PerkDB", "perkList"},
                                                         {"EffectDB", "effectList"}};
    // Empty lists are enough for these five; only the resource catalogue needs an entry to pass.
    for (auto [n, list] : lists) {
        std::ofstream(dir / "DB" / (std::string(n) + ".json")) << "{\"" << list << "\": []}";
    }
    std::ofstream(dir / "DB" / "RscDB.json") << "{not json";
    engine::EngineOptions o;
    o.dataDir = dir;
    engine::Engine eng(o);
    std::string msg = ZORV::CheckRequiredCatalogues();
    EXPECT_NE(msg.find("DB/RscDB"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("DB/TowerDB"), std::string::npos) << msg;

    // The fault moves from one catalogue to another under the same running engine. The message has
    // to follow, which shows that each check reads the files again.
    fs::remove(dir / "DB" / "PerkDB.json");
    std::ofstream(dir / "DB" / "RscDB.json") << R"({"rscList": [{"name": "Money"}]})";
    msg = ZORV::CheckRequiredCatalogues();
    EXPECT_NE(msg.find("DB/PerkDB"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("DB/RscDB"), std::string::npos) << msg;

    std::ofstream(dir / "DB" / "PerkDB.json") << "{\"perkList\": []}";
    EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
    fs::remove_all(dir);
}

// A catalogue that is there but cannot do its job stops start-up like a missing one, instead of playing a
// level with no towers or no money.
TEST(RequiredCatalogues, ACatalogueWithoutItsListOrWithoutMoneyStopsStartUp) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // In turn: the list is absent, the list has the wrong type, the resource list is there but
    // empty, and the JSON breaks off. For the last one only the start is compared, as the parser's
    // reason follows the bracket.
    const Case cases[] = {
        {"TowerDB", "{}", "DB/TowerDB (no \"towerList\" list)"},
        {"CreepDB", R"({"creepList": 3})", "DB/CreepDB (no \"creepList\" list)"},
        {"RscDB", R"({"rscList": []})", "DB/RscDB (\"rscList\" is empty)"},
        {"EffectDB", "{\"effectList\": [\n", "DB/EffectDB ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path dir = zorv_test::UniqueTempDir("zorv_core_catalogue_lists");
        fs::remove_all(dir);
        fs::create_directories(dir / "DB");
        const std::pair<const char*, const char*> lists[] = {
            {"TowerDB", R"({"towerList": []})"},   {"CreepDB", R"({"creepList": []})"},
            {"AbilityDB", R"({"abilityList": []})"}, {"PerkDB", R"({"perkList": []})"},
            {"EffectDB", R"({"effectList": []})"},   {"RscDB", R"({"rscList": [{"name": "Money"}]})"}};
        for (auto [n, text] : lists) {
            // Writes the good text for each catalogue but the one under test. The std::string
            // around c.file makes this compare characters and not two pointers.
            std::ofstream(dir / "DB" / (std::string(n) + ".json")) << (n == std::string(c.file) ? c.text : text);
        }
        engine::EngineOptions o;
        o.dataDir = dir;
        engine::Engine eng(o);
        std::string msg = ZORV::CheckRequiredCatalogues();
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
        fs::remove_all(dir);
    }
}

// Entries of a unit list are positions: a prefab that is there but unreadable must not silently shift the
// entries after it.
TEST(RequiredCatalogues, ABrokenPrefabOfAUnitListStopsStartUpNamingFileAndReason) {
    namespace fs = std::filesystem;
    fs::path dir = zorv_test::UniqueTempDir("zorv_core_catalogue_prefab");
    fs::remove_all(dir);
    fs::create_directories(dir / "DB");
    fs::create_directories(dir / "prefabs");
    const std::pair<const char*, const char*> lists[] = {
        {"TowerDB", R"({"towerList": ["ok_tower", "bad_tower"]})"},
        {"CreepDB", R"({"creepList": ["ghost_creep"]})"},
        {"AbilityDB", R"({"abilityList": []})"},
        {"PerkDB", R"({"perkList": []})"},
        {"EffectDB", R"({"effectList": []})"},
        {"RscDB", R"({"rscList": [{"name": "Money"}]})"}};
    for (auto [n, text] : lists) {
        std::ofstream(dir / "DB" / (std::string(n) + ".json")) << text;
    }
    // Set up before the check, because the missing creep is expected as a warning in the log.
    LogCapture log;
    std::ofstream(dir / "prefabs" / "ok_tower.json") << R"({"name": "ok_tower"})";
    // The text ends in its second line with the array still open, which is where the line number
    // in the expected message comes from.
    std::ofstream(dir / "prefabs" / "bad_tower.json") << "{\"name\": \"bad_tower\",\n  \"components\": [";
    engine::EngineOptions o;
    o.dataDir = dir;
    engine::Engine eng(o);
    std::string msg = ZORV::CheckRequiredCatalogues();
    EXPECT_NE(msg.find("DB/TowerDB"), std::string::npos) << msg;
    EXPECT_NE(msg.find("bad_tower.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("not valid JSON at line 2"), std::string::npos) << msg;
    // A creep name that matches no prefab is told at start-up too, not met silently in play.
    EXPECT_TRUE(log.Has({"DB/CreepDB", "ghost_creep", "no such prefab"}));
    // There is no fixture here to do it: the static catalogues were filled from this temporary
    // folder, and the next test must not find its entries.
    ZORV::Tower_DB::Reset();
    ZORV::Creep_DB::Reset();
    fs::remove_all(dir);
}

} // namespace
