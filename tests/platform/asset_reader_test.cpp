// The asset reader: names below a root, refused names, missing against unreadable, and a replaced source
// that really is the only way in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets.h"
#include "platform/engine/engine.h"
#include "platform/sdl/sdl_assets.h"

namespace {

namespace fs = std::filesystem;

// Passing null hands back the source that was in place, so a test holding a guard starts with no
// replaced source. The destructor puts the old one back even when a failed ASSERT returns early.
struct SourceGuard {
    engine::AssetSource saved = engine::SetAssetSource(nullptr);
    ~SourceGuard() { engine::SetAssetSource(saved); }
};

TEST(AssetReader, RefusesNamesThatLeaveTheRoot) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"DB/TowerDB.json", true}, {"fonts/DejaVuSans.ttf", true}, {"scenes/Level.json", true},
                 {"", false},           {"/etc/passwd", false},       {"../secret", false},
                 {"DB/../../x", false},  {"DB\\TowerDB.json", false},  {"C:/x", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::IsValidAssetPath(c.name), c.ok) << c.name;
        // Only refused names are read here: the status must be BadName, so the refusal happens in
        // the reader too and not just in the path check.
        if (!c.ok) {
            EXPECT_EQ(engine::ReadAssetAt(ZORV_SOURCE_DIR "/data", c.name).status, engine::AssetStatus::BadName)
                << c.name;
        }
    }
}

TEST(AssetReader, ReadsBelowTheRunningEnginesRootAndTellsMissingFromUnreadable) {
    SourceGuard guard;
    engine::EngineOptions o;
    o.dataDir = ZORV_SOURCE_DIR "/data";
    // The engine has to exist before the reads below: ReadAsset is given no root, and the data
    // directory passed here is what the names are resolved against.
    engine::Engine eng(o);
    engine::AssetRead r = engine::ReadAsset("DB/RscDB.json");
    ASSERT_TRUE(r.ok()) << r.where << ": " << r.error;
    EXPECT_NE(r.bytes.find("rscList"), std::string::npos);
    EXPECT_EQ(engine::ReadAsset("DB/NoSuchDB.json").status, engine::AssetStatus::Missing);
    // A folder where a file is expected is there but cannot be read as one.
    EXPECT_EQ(engine::ReadAsset("DB").status, engine::AssetStatus::Unreadable);
}

TEST(AssetReader, AReplacedSourceIsAskedForRootAndName) {
    SourceGuard guard;
    std::vector<std::string> asked;
    engine::SetAssetSource([&](const std::string& path) {
        asked.push_back(path);
        engine::AssetRead r;
        r.status = engine::AssetStatus::Ok;
        r.bytes = "packed";
        return r;
    });
    // The counter runs on from earlier tests, so only the difference is compared.
    const long long before = engine::AssetReadCount();
    EXPECT_EQ(engine::ReadAssetAt("/packed", "DB/TowerDB.json").bytes, "packed");
    EXPECT_EQ(engine::ReadAssetAt("", "scenes/Menu.json").bytes, "packed");
    // Root and name are joined with one slash, and an empty root adds none: "scenes/Menu.json"
    // must not turn into "/scenes/Menu.json".
    EXPECT_EQ(asked, (std::vector<std::string>{"/packed/DB/TowerDB.json", "scenes/Menu.json"}));
    EXPECT_EQ(engine::AssetReadCount() - before, 2);
}

TEST(AssetReader, SdlFileStreamsReadTheSameBytesAsPlainFiles) {
    SourceGuard guard;
    const fs::path root = ZORV_SOURCE_DIR "/data";
    // The plain read must come before UseSdlAssetFiles, which changes how later reads are done;
    // the guard undoes that at the end.
    engine::AssetRead plain = engine::ReadAssetAt(root, "fonts/DejaVuSans.ttf");
    ASSERT_TRUE(plain.ok());
    engine::UseSdlAssetFiles();
    engine::AssetRead sdl = engine::ReadAssetAt(root, "fonts/DejaVuSans.ttf");
    ASSERT_TRUE(sdl.ok()) << sdl.error;
    EXPECT_EQ(sdl.bytes, plain.bytes);
    EXPECT_EQ(engine::ReadAssetAt(root, "fonts/none.ttf").status, engine::AssetStatus::Missing);
}

} // namespace
