/*
 * Exercises the Prefs integer store against real files in a temporary folder that is created anew
 * for each test. Most tests plant raw bytes or call the store, then judge the outcome by a second
 * Prefs on the same folder, by the raw file text, or by the warnings logged. Loading happens on
 * construction, so files must be planted, and a WarningCapture started, before the Prefs object is
 * declared. The last test uses a store with no folder at all.
 */
#include "platform/services/prefs.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Collects warnings while alive, so tests can check that bad data was reported by name.
class WarningCapture {
public:
    // The sink receives this object's address, so the object must stay in place until its
    // destructor runs. Keep one alive at a time: the destructor installs null, not whatever sink
    // was set before.
    WarningCapture() { SetLogSink(&WarningCapture::Sink, this); }
    ~WarningCapture() { SetLogSink(nullptr, nullptr); }
    bool Mentions(const std::string& text) const {
        for (const std::string& line : lines_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    size_t Count() const { return lines_.size(); }

private:
    // Static because the sink is a plain function with a user pointer that carries the object. The
    // text arrives as a view, so it is copied into an owned string. Levels below Warning are
    // dropped, so a Count() of zero still permits informational messages.
    static void Sink(LogLevel level, std::string_view text, void* user) {
        if (level >= LogLevel::Warning) {
            static_cast<WarningCapture*>(user)->lines_.emplace_back(text);
        }
    }
    std::vector<std::string> lines_;
};

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = zorv_test::UniqueTempDir("zorv_prefs");
        // Leaves the folder absent, not just empty, so a test that plants nothing also checks that
        // the store creates its own folder.
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path File(const char* name = "prefs.json") const { return dir_ / name; }
    // Creates the parent first because SetUp leaves no folder. The stream is a temporary, so the
    // file is flushed and closed when the statement ends, before a Prefs can open it.
    void WriteRaw(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string ReadRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
};

TEST_F(PrefsTest, ValuesSurviveIntoANewInstance) {
    {
        Prefs prefs(dir_);
        EXPECT_TRUE(prefs.SetInt("flag", 1));
        EXPECT_TRUE(prefs.SetInt("target_level", 4));
        EXPECT_TRUE(prefs.SetInt("ZORV_Rsc_0", INT_MIN));
        EXPECT_TRUE(prefs.SetInt("ZORV_Rsc_1", INT_MAX));
        EXPECT_TRUE(prefs.SetInt("target_level", 5)); // overwrite
        // Written at once, through a temp file that does not linger.
        EXPECT_TRUE(fs::exists(File()));
        EXPECT_FALSE(fs::exists(File("prefs.json.tmp")));
    }
    // These values can only have come from disk, and the -1 defaults differ from what was stored,
    // so a lost key cannot pass unnoticed.
    Prefs again(dir_);
    EXPECT_EQ(again.GetInt("flag", -1), 1);
    EXPECT_EQ(again.GetInt("target_level", -1), 5);
    EXPECT_EQ(again.GetInt("ZORV_Rsc_0"), INT_MIN);
    EXPECT_EQ(again.GetInt("ZORV_Rsc_1"), INT_MAX);
    // Five SetInt calls leave four entries, as the second target_level replaced the first.
    EXPECT_EQ(again.All().size(), 4u);
    // The file is a plain JSON object of integers.
    json doc = json::parse(ReadRaw(File()));
    EXPECT_EQ(doc,
              json({{"flag", 1}, {"target_level", 5}, {"ZORV_Rsc_0", INT_MIN}, {"ZORV_Rsc_1", INT_MAX}}));
}

TEST_F(PrefsTest, MissingAndDeletedKeysReadTheirDefault) {
    Prefs prefs(dir_);
    EXPECT_FALSE(prefs.HasKey("flag"));
    EXPECT_EQ(prefs.GetInt("flag", -1), -1);
    EXPECT_EQ(prefs.GetInt("is_rate_disabled"), 0);

    prefs.SetInt("flag", 1);
    prefs.SetInt("is_rate_disabled", 1);
    EXPECT_TRUE(prefs.DeleteKey("flag"));
    EXPECT_FALSE(prefs.HasKey("flag"));
    EXPECT_EQ(prefs.GetInt("flag", -1), -1);

    // A fresh instance shows that the deletion reached the file and not only the map in memory.
    Prefs again(dir_);
    EXPECT_FALSE(again.HasKey("flag"));
    EXPECT_EQ(again.GetInt("is_rate_disabled"), 1);
}

TEST_F(PrefsTest, CorruptFileIsSetAsideAndStoreStartsEmpty) {
    struct Case {
        const char* what;
        std::string text;
    };
    // The array and the number are valid JSON, but a top level that is not an object counts as
    // corrupt too. The junk case passes an explicit length of 4, since its leading NUL would
    // otherwise end the string at once.
    const Case cases[] = {
        {"not json", "hello"},
        {"empty", ""},
        {"array", "[1, 2, 3]"},
        {"number", "42"},
        {"cut off mid-write", "{\n  \"flag\": 1,\n  \"target_le"},
        {"binary junk", std::string("\0\xff\x01{", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this wipe, the copy set aside by the previous case would still hold the plain
        // .corrupt name, and the text comparison below would read the wrong one.
        fs::remove_all(dir_);
        WriteRaw(File(), c.text);
        WarningCapture warnings;
        Prefs prefs(dir_);
        EXPECT_TRUE(prefs.All().empty());
        EXPECT_GE(warnings.Count(), 1u);
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadRaw(File("prefs.json.corrupt")), c.text);

        // The store works normally afterwards.
        EXPECT_TRUE(prefs.SetInt("flag", 1));
        EXPECT_EQ(Prefs(dir_).GetInt("flag", -1), 1);
    }
}

// Start-up must never hang or read without end: only a plain file of bounded size is read, anything
// else is set aside like a corrupt one.
TEST_F(PrefsTest, OnlyABoundedRegularFileIsRead) {
    struct Case {
        const char* what;
        // Returns void because the fatal ASSERT macros can only be used in functions that return
        // nothing.
        std::function<void(const fs::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "symbolic link"},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
        {"folder", [](const fs::path& f) { fs::create_directories(f); }, "not a regular file"},
        {"over the size cap",
         [](const fs::path& f) {
             // The padding alone equals the cap and the JSON around it adds 11 bytes. The text is
             // well formed, so its size is the only reason to set it aside.
             std::ofstream(f) << "{\"pad\": \"" << std::string(Prefs::kMaxFileBytes, 'x') << "\"}";
         },
         "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(File());
        WarningCapture warnings;
        Prefs prefs(dir_);
        EXPECT_TRUE(prefs.All().empty());
        EXPECT_TRUE(warnings.Mentions(c.why));
        // symlink_status looks at the directory entry itself. Plain exists() would follow the link
        // and report on its target instead.
        EXPECT_FALSE(fs::exists(fs::symlink_status(File()))) << "set aside";
        EXPECT_TRUE(prefs.SetInt("flag", 1));
        EXPECT_EQ(Prefs(dir_).GetInt("flag", -1), 1);
    }
}

TEST_F(PrefsTest, EachCorruptFileKeepsItsOwnCopyAndOnlyTheNewestFewStay) {
    // Were the limit 3, five files numbered 0 to 4 would be written and 2, 3 and 4 would remain:
    // the oldest under the plain .corrupt name, the newest at the highest index.
    const int n = Prefs::kKeptCorruptCopies + 2;
    for (int i = 0; i < n; ++i) {
        WriteRaw(File(), "{broken " + std::to_string(i));
        // Construction alone moves the broken file away, which frees the name for the next round.
        Prefs prefs(dir_);
    }
    // The oldest two made room; the others moved down in order.
    EXPECT_EQ(ReadRaw(File("prefs.json.corrupt")), "{broken 2");
    EXPECT_EQ(ReadRaw(Prefs::CorruptCopy(File(), Prefs::kKeptCorruptCopies)), "{broken " + std::to_string(n - 1));
    EXPECT_FALSE(fs::exists(Prefs::CorruptCopy(File(), Prefs::kKeptCorruptCopies + 1)));
}

TEST_F(PrefsTest, AFloodOfBadKeysGivesAFewWarningsAndOneCount) {
    json doc = json::object();
    for (int i = 0; i < 1000; ++i) {
        doc["k" + std::to_string(i)] = "text";
    }
    doc["flag"] = 1;
    WriteRaw(File(), doc.dump());
    WarningCapture warnings;
    Prefs prefs(dir_);
    EXPECT_EQ(prefs.GetInt("flag"), 1);
    EXPECT_EQ(warnings.Count(), size_t(Prefs::kMaxWarningsPerFile) + 1);
    // 1000 bad keys less 20 named ones leaves 980, so this text ties the test to a
    // kMaxWarningsPerFile of 20. The summary line is the extra one in the count above.
    EXPECT_TRUE(warnings.Mentions("980 more keys"));
}

TEST_F(PrefsTest, UnfinishedTempFileIsIgnoredAndRemoved) {
    WriteRaw(File(), R"({"flag": 1, "target_level": 3})");
    // The two files disagree on target_level, so reading 3 below proves that the value came from
    // the finished file.
    WriteRaw(File("prefs.json.tmp"), R"({"flag": 1, "target_level": 4, "is_ra)");
    WarningCapture warnings;
    Prefs prefs(dir_);
    EXPECT_EQ(prefs.GetInt("target_level", -1), 3);
    EXPECT_EQ(prefs.All().size(), 2u);
    EXPECT_FALSE(fs::exists(File("prefs.json.tmp")));
    EXPECT_EQ(warnings.Count(), 0u);
}

TEST_F(PrefsTest, NonIntegerValuesAreSkippedByNameButKeptInTheFile) {
    // The limits are tested at the edge: -2147483648 still fits an int, while -2147483649 and
    // 3000000000 do not. The value true must not be taken for 1, nor 1.5 be cut to 1.
    const json original = {{"flag", 1},           {"text", "x"},          {"fraction", 1.5},
                           {"big", 3000000000LL}, {"low", -2147483648LL}, {"too_low", -2147483649LL},
                           {"yes", true},         {"nothing", nullptr},   {"list", {1, 2}}};
    WriteRaw(File(), original.dump());
    WarningCapture warnings;
    Prefs prefs(dir_);

    EXPECT_EQ(prefs.GetInt("flag"), 1);
    EXPECT_EQ(prefs.GetInt("low"), INT_MIN);
    for (const char* key : {"text", "fraction", "big", "too_low", "yes", "nothing", "list"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(prefs.HasKey(key));
        EXPECT_EQ(prefs.GetInt(key, -7), -7);
        // The search includes the quotes, so a short key such as big cannot match ordinary words
        // in a message.
        EXPECT_TRUE(warnings.Mentions(std::string("\"") + key + "\""));
    }
    EXPECT_FALSE(warnings.Mentions("\"flag\""));

    // A write leaves the entries it could not read as they were.
    ASSERT_TRUE(prefs.SetInt("flag", 2));
    json expected = original;
    expected["flag"] = 2;
    // Comparing parsed documents ignores key order and spacing, which a rewrite may change.
    EXPECT_EQ(json::parse(ReadRaw(File())), expected);

    // Setting such a key replaces it with a readable value.
    ASSERT_TRUE(prefs.SetInt("fraction", 9));
    EXPECT_EQ(Prefs(dir_).GetInt("fraction"), 9);
}

TEST_F(PrefsTest, KeysOfALaterVersionAreWrittenBackUnchanged) {
    WriteRaw(File(), R"({"flag": 1, "ZORV_NewFeature": 77, "zz_later": -3})");
    Prefs prefs(dir_);
    ASSERT_TRUE(prefs.SetInt("target_level", 2));
    ASSERT_TRUE(prefs.DeleteKey("flag"));
    EXPECT_EQ(json::parse(ReadRaw(File())),
              json({{"ZORV_NewFeature", 77}, {"zz_later", -3}, {"target_level", 2}}));
}

TEST_F(PrefsTest, FailedWriteIsReportedAndValueKeptInMemory) {
    // A folder below a regular file cannot be created, not even by root.
    WriteRaw(dir_ / "blocker", "x");
    const fs::path impossible = dir_ / "blocker" / "save";
    WarningCapture warnings;
    Prefs prefs(impossible);
    EXPECT_TRUE(prefs.All().empty());
    // Counted after construction, since loading from an impossible path may itself warn. Only a
    // warning from the failed write can raise the number.
    const size_t before = warnings.Count();

    EXPECT_FALSE(prefs.SetInt("target_level", 3));
    EXPECT_GT(warnings.Count(), before);
    EXPECT_EQ(prefs.GetInt("target_level", -1), 3);
    // Deleting has to write the file as well, so it reports the same failure.
    EXPECT_FALSE(prefs.DeleteKey("target_level"));
}

// A plain TEST, since no folder is needed. With no file to write, SetInt still reports success.
TEST(PrefsMemory, StoreWithoutFolderStillHoldsValues) {
    Prefs prefs;
    EXPECT_TRUE(prefs.File().empty());
    EXPECT_TRUE(prefs.SetInt("flag", 1));
    EXPECT_EQ(prefs.GetInt("flag"), 1);
}

} // namespace
} // namespace engine
