/*
 * Tests for saved progress: the values TDSave reads and writes, the preference keys behind them,
 * and what a launch makes of a given preference folder. TDSave takes no engine argument, yet what
 * it stores turns up in eng.prefs(), so a test that stores or loads values creates an Engine
 * first. The PrefsFolderTest cases go through prefs.json on disk instead: they prepare the file or
 * leave it out, launch the level scene, and check the level reached, the warnings and the file
 * afterwards.
 */
#include "core/tdsave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/game_control.h"
#include "core/language.h"
#include "core/register.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ZORV::GameControl;
using ZORV::TDSave;

// For the flag and the target level -1 means nothing stored, which keeps that apart from a stored
// 0. The lists come back empty because no count is stored.
TEST(TDSave, AbsentKeysReadAsTheirDefaults) {
    engine::Engine eng;
    EXPECT_EQ(TDSave::LoadFlag(), -1);
    EXPECT_EQ(TDSave::LoadTargetLevel(), -1);
    EXPECT_FALSE(TDSave::IsRateDisabled());
    EXPECT_TRUE(TDSave::LoadRsc().empty());
    EXPECT_EQ(TDSave::LoadPerkRsc(), 0);
    EXPECT_TRUE(TDSave::LoadPerk().empty());
}

TEST(TDSave, ValuesRoundTripUnderTheirExactKeys) {
    engine::Engine eng;
    TDSave::StoreFlag(1);
    TDSave::StoreTargetLevel(4);
    TDSave::SetRateDisabled(true);
    TDSave::SaveGeneralProgress(7, {120, 3}, 5, {2, 11, 4});
    const auto& all = eng.prefs().All();
    // Comparing the whole map catches a surplus key as well as a wrong one. A list is stored as a
    // count plus one key per index, so {120, 3} becomes a count of 2, then 120 under index 0 and 3
    // under index 1.
    const std::map<std::string, int> expected = {
        {"flag", 1},           {"target_level", 4},  {"is_rate_disabled", 1}, {"ZORV_HighestLvlID", 7},
        {"ZORV_RscCount", 2},  {"ZORV_Rsc_0", 120},  {"ZORV_Rsc_1", 3},       {"ZORV_PerkRsc", 5},
        {"ZORV_PerkCount", 3}, {"ZORV_PerkID_0", 2}, {"ZORV_PerkID_1", 11},   {"ZORV_PerkID_2", 4},
    };
    EXPECT_EQ(all, expected);
    EXPECT_EQ(TDSave::LoadFlag(), 1);
    EXPECT_EQ(TDSave::LoadTargetLevel(), 4);
    EXPECT_TRUE(TDSave::IsRateDisabled());
    EXPECT_EQ(TDSave::LoadRsc(), (std::vector<int>{120, 3}));
    EXPECT_EQ(TDSave::LoadPerkRsc(), 5);
    EXPECT_EQ(TDSave::LoadPerk(), (std::vector<int>{2, 11, 4}));
    TDSave::SetRateDisabled(false);
    // The fallback of -7 tells a stored 0 from a missing key: switching the setting off writes 0
    // and does not erase the entry.
    EXPECT_EQ(eng.prefs().GetInt("is_rate_disabled", -7), 0);

    // A shorter save reads back only its own entries; missing indexed entries read 0.
    eng.prefs().SetInt("ZORV_RscCount", 3);
    EXPECT_EQ(TDSave::LoadRsc(), (std::vector<int>{120, 3, 0}));
    // A negative count has to read as an empty list; turned into an unsigned size, -4 would be
    // enormous.
    eng.prefs().SetInt("ZORV_PerkCount", -4);
    EXPECT_TRUE(TDSave::LoadPerk().empty());
}

TEST(TDSave, TheLanguageSwitchFlipsTheGameAndKeepsTheChoiceUnderItsKnownKey) {
    engine::Engine eng;
    // The current language is not part of the Engine, so the starting point is set by hand. An
    // empty string from LoadLanguage then means that no choice has been stored yet.
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    EXPECT_EQ(TDSave::LoadLanguage(), "");
    TDSave::ToggleLanguage();
    EXPECT_EQ(ZORV::CurrentLanguage(), ZORV::Language::Russian);
    EXPECT_EQ(eng.prefs().GetInt(TDSave::kLanguage, -1), 1);
    EXPECT_EQ(TDSave::LoadLanguage(), "ru");
    TDSave::ToggleLanguage();
    EXPECT_EQ(ZORV::CurrentLanguage(), ZORV::Language::English);
    EXPECT_EQ(TDSave::LoadLanguage(), "en");
    // A store holding the choice is not reported as coming from a later version.
    EXPECT_TRUE(TDSave::IsKnownKey("ZORV_Language"));
    EXPECT_TRUE(TDSave::CheckStore().unknownKeys.empty());
}

// A fresh game starts at level 1 and its first win stores 2, so 2 is the lowest value that counts
// as progress. Anything lower reads as -1, just like an absent key.
TEST(TDSave, StoredLevelsBelowTwoAreNotProgress) {
    engine::Engine eng;
    for (int v : {0, 1, -2, -100}) {
        eng.prefs().SetInt("target_level", v);
        EXPECT_EQ(TDSave::LoadTargetLevel(), -1) << v;
    }
    eng.prefs().SetInt("target_level", 2);
    EXPECT_EQ(TDSave::LoadTargetLevel(), 2);
}

// An index must be plain decimal digits without a leading zero, the form in which list entries are
// written; "ZORV_Rsc_01" is therefore unknown. Names are matched with their case, so "Flag" is not
// "flag".
TEST(TDSave, KnownKeysIncludeOnlyPlainIndexedForms) {
    for (const char* k :
         {"flag", "target_level", "ZORV_Rsc_0", "ZORV_Rsc_12", "ZORV_PerkID_3", "ZORV_PerkCount"}) {
        EXPECT_TRUE(TDSave::IsKnownKey(k)) << k;
    }
    for (const char* k : {"ZORV_Rsc_", "ZORV_Rsc_01", "ZORV_Rsc_x", "ZORV_Future", "Flag"}) {
        EXPECT_FALSE(TDSave::IsKnownKey(k)) << k;
    }
}

// Starting the game on a given preference folder, as a launch does.
class PrefsFolderTest : public ::testing::Test {
protected:
    // Static state outlives a single test, so the statics and hooks are cleared here along with
    // any leftover folder.
    PrefsFolderTest() : dir(zorv_test::UniqueTempDir("zorv_core_prefs")) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        GameControl::ResetStatics();
        GameControl::hooks = {};
    }
    ~PrefsFolderTest() override {
        GameControl::ResetStatics();
        fs::remove_all(dir);
    }
    // Components are registered before the scene loads, and the statics are reset so that the
    // level comes from the folder and not from an earlier launch. WarningCount keeps running
    // across launches, which is why warned holds a difference.
    std::unique_ptr<engine::Engine> Launch() {
        const int before = engine::WarningCount();
        engine::EngineOptions o;
        o.dataDir = ZORV_SOURCE_DIR "/tests/core/data";
        o.prefsDir = dir;
        auto eng = std::make_unique<engine::Engine>(o);
        ZORV::RegisterCoreComponents(eng->registry());
        GameControl::ResetStatics();
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(eng->LoadScene("level"));
        warned = engine::WarningCount() - before;
        return eng;
    }
    void Write(const std::string& text) { std::ofstream(dir / "prefs.json") << text; }
    // With exceptions switched off, a file that does not parse gives a discarded value instead of
    // throwing here.
    nlohmann::json File() const {
        std::ifstream in(dir / "prefs.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    fs::path dir;
    int warned = 0; // warnings logged while the last launch started
};

TEST_F(PrefsFolderTest, FreshFolderStartsLevelOneAndStoresTheMarkerAtOnce) {
    auto eng = Launch();
    EXPECT_GT(warned, 0) << "a fresh start says so";
    EXPECT_EQ(GameControl::current_lvl, 1);
    EXPECT_EQ(File().value("flag", 0), 1) << "written through, not at exit";
    EXPECT_EQ(eng->notifications().Scheduled().size(), 5u);
    GameControl::StoreWin();
    EXPECT_EQ(File().value("target_level", 0), 2);
    // The first engine is closed before a second one opens the same folder.
    eng.reset();
    // The next launch resumes at the stored level and schedules no reminders.
    auto again = Launch();
    EXPECT_EQ(GameControl::current_lvl, 2);
    EXPECT_TRUE(again->notifications().Scheduled().empty());
}

TEST_F(PrefsFolderTest, CorruptFileIsKeptAsideAndTheGameStarts) {
    // The text breaks off inside the object, so nothing in it is used: the game starts at level 1,
    // not at the 5 that can still be read in it.
    Write("{\"target_level\": 5, oops");
    auto eng = Launch();
    EXPECT_GT(warned, 0);
    EXPECT_EQ(GameControl::current_lvl, 1);
    ASSERT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
    std::ifstream in(dir / "prefs.json.corrupt");
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "{\"target_level\": 5, oops");
    TDSave::StoreFlag(1);
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt")) << "a later write does not throw the old file away";
}

TEST_F(PrefsFolderTest, LaterVersionKeysAreKeptAndKnownOnesStillRead) {
    // "skin" is no number and 99999999999 is beyond a 32-bit int, so neither can be held as an int
    // preference. Both must still be in the file after StoreTargetLevel has rewritten it.
    Write(R"({"target_level": 3, "flag": 1, "ZORV_Future": 9, "skin": "gold", "big": 99999999999})");
    auto eng = Launch();
    EXPECT_GT(warned, 0);
    EXPECT_EQ(GameControl::current_lvl, 3);
    TDSave::StoreTargetLevel(4);
    nlohmann::json f = File();
    EXPECT_EQ(f.value("target_level", 0), 4);
    EXPECT_EQ(f.value("ZORV_Future", 0), 9);
    EXPECT_EQ(f.value("skin", ""), "gold");
    EXPECT_EQ(f["big"].get<long long>(), 99999999999LL);
    TDSave::StoreReport r = TDSave::CheckStore();
    // The report names just the unknown integer key; "skin" and "big" stay in the file but are not
    // listed.
    EXPECT_EQ(r.unknownKeys, std::vector<std::string>{"ZORV_Future"});
}

} // namespace
