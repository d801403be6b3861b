// The game reads its data only through the asset reader: served from memory under a root that is no
// folder at all, every catalogue, scene, prefab and font still loads, and a level plays to the same state
// as from the data folder. A loader that opened files by path would find nothing there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/sdl/sdl_text.h"
#include "screens/register.h"
#include "support/warnings.h"

namespace {

namespace fs = std::filesystem;

// Not a folder on any machine: only the packed source answers for it.
const char* const kPackedRoot = "/zorv-packed-assets-not-a-folder";

struct Pack {
    std::map<std::string, std::string> files; // by path below the root
    std::map<std::string, int> reads;

    Pack() {
        const fs::path data = ZORV_SOURCE_DIR "/data";
        for (const auto& e : fs::recursive_directory_iterator(data)) {
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                std::ostringstream s;
                s << in.rdbuf();
                files[fs::relative(e.path(), data).generic_string()] = s.str();
            }
        }
    }
    engine::AssetRead Serve(const std::string& path) {
        engine::AssetRead r;
        const std::string prefix = std::string(kPackedRoot) + "/";
        if (path.rfind(prefix, 0) == 0) {
            auto it = files.find(path.substr(prefix.size()));
            if (it != files.end()) {
                ++reads[it->first];
                r.status = engine::AssetStatus::Ok;
                r.bytes = it->second;
            }
        }
        return r;
    }
};

struct LevelRun {
    uint64_t hash = 0;
    std::vector<std::string> warnings;
};

LevelRun PlayLevel(const fs::path& root, int frames) {
    zorv_test::Warnings w;
    ZORV::ResetGameStatics();
    LevelRun run;
    {
        engine::EngineOptions o;
        o.dataDir = root;
        engine::Engine eng(o);
        ZORV::RegisterGameComponents(eng.registry());
        EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(2);
        EXPECT_TRUE(eng.LoadScene("Level"));
        for (int i = 0; i < frames; ++i) {
            eng.Frame();
        }
        run.hash = eng.StateHash();
        EXPECT_TRUE(eng.LoadScene("Menu"));
        eng.Frame();
    }
    ZORV::ResetGameStatics();
    run.warnings = w.lines;
    return run;
}

struct PackedData : ::testing::Test {
    Pack pack;
    engine::AssetSource saved;
    void Install() {
        saved = engine::SetAssetSource([this](const std::string& p) { return pack.Serve(p); });
    }
    ~PackedData() override { engine::SetAssetSource(saved); }
};

TEST_F(PackedData, TheRootIsReachableOnlyThroughTheReader) {
    // Without the packed source nothing is found there: the test below is only as strong as this.
    ASSERT_FALSE(fs::exists(kPackedRoot));
    zorv_test::Warnings w;
    engine::EngineOptions o;
    o.dataDir = kPackedRoot;
    engine::Engine eng(o);
    EXPECT_FALSE(eng.LoadScene("Level"));
}

TEST_F(PackedData, ALevelPlaysFromPackedBytesAsFromTheFolder) {
    const LevelRun fromFolder = PlayLevel(ZORV_SOURCE_DIR "/data", 600);
    Install();
    const LevelRun packed = PlayLevel(kPackedRoot, 600);
    EXPECT_EQ(packed.hash, fromFolder.hash);
    // Some warnings are said once a process, so the two runs' lists differ; a read that missed the reader
    // would name the path it tried.
    for (const std::string& line : packed.warnings) {
        EXPECT_EQ(line.find(kPackedRoot), std::string::npos) << line;
        EXPECT_EQ(line.find("not found"), std::string::npos) << line;
    }
    for (const char* used : {"scenes/Level.json", "scenes/Menu.json", "DB/TowerDB.json", "DB/CreepDB.json",
                             "DB/DamageTableDB_Obsolete.json", "DB/RscDB.json", "DB/PerkDB.json"}) {
        EXPECT_GE(pack.reads[used], 1) << used;
    }
    int prefabs = 0;
    for (const auto& [name, n] : pack.reads) {
        prefabs += name.rfind("prefabs/", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(prefabs, 0);
}

TEST_F(PackedData, FontsComeThroughTheReader) {
    Install();
    engine::GlyphCache fonts(kPackedRoot);
    ASSERT_TRUE(fonts.ok());
    EXPECT_GE(pack.reads["fonts/DejaVuSans.ttf"], 1);
    EXPECT_GE(pack.reads["fonts/DejaVuSans-Bold.ttf"], 1);
    EXPECT_GT(fonts.Measure("Wave", 20, false).x, 0);
}

} // namespace
