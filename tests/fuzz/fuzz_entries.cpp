#include "fuzz_entries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/damage_table_db.h"
#include "core/item_db.h"
#include "core/localized_text.h"
#include "core/rsc_db.h"
#include "core/unit_db.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui_text.h"
#include "screens/register.h"
#include "ui/player_command.h"

namespace zorv_fuzz {

namespace {

namespace fs = std::filesystem;

void Quiet(engine::LogLevel, std::string_view, void*) {}

// A broken promise: stop so the fuzzer keeps the input.
void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

fs::path SourceDir() {
#ifdef ZORV_SOURCE_DIR
    return ZORV_SOURCE_DIR;
#else
    return ".";
#endif
}

// One engine with every game component and the shipped data, made once: loading it per input would
// spend the fuzzer's time on the shipped files instead of the input.
engine::Engine& GameEngine() {
    static engine::Engine* eng = [] {
        engine::SetLogSink(&Quiet, nullptr);
        engine::EngineOptions o;
        o.dataDir = SourceDir() / "data";
        auto* e = new engine::Engine(o);
        ZORV::RegisterGameComponents(e->registry());
        return e;
    }();
    engine::SetLogSink(&Quiet, nullptr);
    return *eng;
}

// The first byte picks the catalogue, the rest is its text.
int Catalogue(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    engine::Engine& eng = GameEngine();
    const std::string text = Text(data + 1, size - 1);
    switch (data[0] % 7) {
    case 0:
        ZORV::Rsc_DB::LoadText(text, "DB/RscDB");
        break;
    case 1: {
        ZORV::ItemCatalogue db("DB/EffectDB", "effectList");
        db.LoadText(text, "DB/EffectDB", ZORV::Effect_DB::slot.make, true);
        break;
    }
    case 2: {
        ZORV::ItemCatalogue db("DB/PerkDB", "perkList");
        db.LoadText(text, "DB/PerkDB", ZORV::Perk_DB::slot.make, true);
        break;
    }
    case 3: {
        ZORV::ItemCatalogue db("DB/AbilityDB", "abilityList");
        db.LoadText(text, "DB/AbilityDB", ZORV::Ability_DB::slot.make, true);
        break;
    }
    case 4:
        if (auto db = ZORV::DamageTableAsset::LoadText(text, "DB/DamageTableDB_Obsolete")) {
            // Every factor the battle can ask for is a number it can use.
            for (int a = -1; a <= int(db->armorTypeList.size()); ++a) {
                for (int d = -1; d <= int(db->damageTypeList.size()); ++d) {
                    const float m = db->GetModifier(a, d);
                    Require(m >= 0 && m == m, "damage factor negative or not a number");
                }
            }
        }
        break;
    case 5:
    case 6: {
        const bool towers = data[0] % 7 == 5;
        ZORV::UnitCatalogue db(towers ? "DB/TowerDB" : "DB/CreepDB", towers ? "towerList" : "creepList",
                               towers ? "UnitTower" : "UnitCreep");
        db.SetEntryCheck(towers ? ZORV::Tower_DB::slot.check : ZORV::Creep_DB::slot.check);
        if (db.LoadText(text, towers ? "DB/TowerDB" : "DB/CreepDB")) {
            for (auto& e : db.entries) {
                Require(e.get() != nullptr, "an empty position survived the list check");
            }
        }
        break;
    }
    }
    (void)eng;
    return 0;
}

// A scene and a prefab from the same bytes, each input in an engine of its own: templates live as long
// as their engine, and no input may see what an earlier one left.
int Scene(const uint8_t* data, size_t size) {
    engine::SetLogSink(&Quiet, nullptr);
    const std::string text = Text(data, size);
    ZORV::ResetGameStatics();
    {
        engine::EngineOptions o;
        o.dataDir = SourceDir() / "data";
        engine::Engine eng(o);
        ZORV::RegisterGameComponents(eng.registry());
        eng.loader().LoadSceneText(text, "fuzz.json");
        eng.loader().PrefabFromText("fuzz_prefab", text);
        // Every field of every object is visited.
        (void)eng.StateHash();
    }
    ZORV::ResetGameStatics();
    return 0;
}

// The preference file as found at start-up.
int PrefsFile(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        engine::SetLogSink(&Quiet, nullptr);
        fs::path d = fs::temp_directory_path() / ("zorv_fuzz_prefs_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
    engine::Prefs prefs(dir);
    // Whatever was read is whole: either the file was kept, or set aside and the store is empty.
    const bool kept = fs::exists(dir / "prefs.json");
    Require(kept || prefs.All().empty(), "a set-aside file left values behind");
    Require(kept != fs::exists(dir / "prefs.json.corrupt"), "a file neither kept nor set aside");
    return 0;
}

// A command file; whatever parses writes back as lines that parse to the same commands.
int Commands(const uint8_t* data, size_t size) {
    const ZORV::CommandFile f = ZORV::ParseCommands(std::string_view(reinterpret_cast<const char*>(data), size));
    Require(f.error.empty() || f.commands.empty(), "commands kept from a file with an error");
    for (const ZORV::PlayerCommand& c : f.commands) {
        ZORV::PlayerCommand back;
        std::string why;
        Require(ZORV::ParseCommand(ZORV::FormatCommand(c), back, why), "a written command does not parse");
        Require(ZORV::FormatCommand(back) == ZORV::FormatCommand(c), "a command changed on the way back");
    }
    return 0;
}

// The label text of both languages. Badly nested tags may leave the chosen part both in the kept text
// and at the end, but a label never shows more than its source and one part of it.
int Bilingual(const uint8_t* data, size_t size) {
    const std::string text = Text(data, size);
    for (ZORV::Language l : {ZORV::Language::Russian, ZORV::Language::English}) {
        const std::string shown = ZORV::LocaliseLabelText(text, l);
        Require(shown.size() <= 2 * text.size(), "a label shows more than its source and one part");
        ZORV::LocalizedText label;
        label.Update(text, l);
        label.Update(label.Shown(), l);
    }
    (void)ZORV::IsBilingual(text);
    return 0;
}

// The rich-text markup of labels.
int RichText(const uint8_t* data, size_t size) {
    const std::string text = Text(data, size);
    engine::TextStyle base;
    size_t letters = 0;
    for (const engine::TextRun& r : engine::ParseRichText(text, base)) {
        Require(!r.lineBreak || r.text.empty(), "a line break carries text");
        Require(r.style.size > 0 && r.style.size == r.style.size, "a run of no size");
        letters += r.text.size();
    }
    Require(letters <= text.size(), "the runs hold more text than the source");
    size_t plain = 0;
    for (const engine::TextRun& r : engine::ParseRichText(text, base, false)) {
        plain += r.text.size();
    }
    Require(plain <= text.size(), "plain runs hold more text than the source");
    return 0;
}

} // namespace

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"catalogue", &Catalogue}, {"scene", &Scene},         {"prefs", &PrefsFile},
        {"commands", &Commands},   {"bilingual", &Bilingual}, {"richtext", &RichText},
    };
    return targets;
}

const Target* FindTarget(const char* name) {
    for (const Target& t : Targets()) {
        if (std::strcmp(t.name, name) == 0) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace zorv_fuzz
