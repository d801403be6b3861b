// Saved state survives a killed process: a child writes in a loop, is killed with SIGKILL at a random
// moment, and every file must still parse and hold one whole generation of values, the last one seen or a
// later one, never a mix and never nothing once something was written.
#include "platform/services/prefs.h"
#include "platform/services/services.h"

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kTrials = 200;

void Quiet(LogLevel, std::string_view, void*) {}

std::string ReadAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `write(generation)` for ever in a child, from generation `from` on, and kills it after a random
// wait. The waits span a few writes, so kills land before, during and after them.
void RunAndKill(std::mt19937& rnd, int from, const std::function<void(int)>& write) {
    const int waitUs = std::uniform_int_distribution<int>(0, 4000)(rnd);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        SetLogSink(&Quiet, nullptr);
        for (int g = from;; ++g) {
            write(g);
        }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
}

class CrashSafe : public testing::Test {
protected:
    void SetUp() override {
        dir_ = zorv_test::UniqueTempDir("zorv_crash_safe");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SetLogSink(&Quiet, nullptr);
    }
    void TearDown() override {
        SetLogSink(nullptr, nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::mt19937 rnd_{20261225};
};

// One key on its own and the progress group written together (a count and its entries, as the progress
// save writes them): both read back whole after every kill.
TEST_F(CrashSafe, PrefsAndProgressHoldOneWholeGenerationAfterEveryKill) {
    int seen = 0, seenLevel = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        RunAndKill(rnd_, seen + 1, [this](int g) {
            Prefs prefs(dir_);
            prefs.SetInt("flag", g);
            const int count = 1 + g % 4;
            std::vector<std::pair<std::string, int>> progress = {{"ZORV_HighestLvlID", g},
                                                                 {"ZORV_RscCount", count}};
            for (int i = 0; i < count; ++i) {
                progress.emplace_back("ZORV_Rsc_" + std::to_string(i), g * 10 + i);
            }
            prefs.SetInts(progress);
        });
        if (!fs::exists(dir_ / "prefs.json")) {
            ASSERT_EQ(seen, 0) << "a file once written never goes missing";
            continue;
        }
        const json doc = json::parse(ReadAll(dir_ / "prefs.json"), nullptr, false);
        ASSERT_TRUE(doc.is_object()) << ReadAll(dir_ / "prefs.json");
        Prefs prefs(dir_);
        ASSERT_FALSE(fs::exists(dir_ / "prefs.json.corrupt"));
        // Each write is whole and none goes back; the two writes of a generation may be split by the kill.
        const int flag = prefs.GetInt("flag", 0);
        const int level = prefs.GetInt("ZORV_HighestLvlID", 0);
        ASSERT_GE(flag, seen);
        ASSERT_GE(level, seenLevel);
        ASSERT_LE(level, flag);
        seenLevel = level;
        if (level > 0) {
            const int count = prefs.GetInt("ZORV_RscCount", -1);
            ASSERT_EQ(count, 1 + level % 4);
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(prefs.GetInt("ZORV_Rsc_" + std::to_string(i), -1), level * 10 + i) << i;
            }
        }
        seen = flag;
    }
    EXPECT_GT(seen, 0) << "no kill came after a write: the trials proved nothing";
}

// The schedule is replaced by a whole new one in each generation; a kill leaves the old or the new.
TEST_F(CrashSafe, NotificationScheduleIsAlwaysOneWholeSchedule) {
    int seen = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        RunAndKill(rnd_, seen + 1, [this](int g) {
            NotificationService service;
            service.SetClockOrigin(0);
            service.Start(dir_);
            service.CancelAll();
            std::vector<Notification> batch(5);
            for (size_t i = 0; i < batch.size(); ++i) {
                batch[i].intentData = std::to_string(g);
                batch[i].fireAfterSeconds = double(i + 1) * Notification::kSecondsPerDay;
            }
            service.ScheduleAll(std::move(batch));
        });
        const fs::path file = dir_ / "notifications.json";
        if (!fs::exists(file)) {
            ASSERT_EQ(seen, 0);
            continue;
        }
        const json doc = json::parse(ReadAll(file), nullptr, false);
        ASSERT_TRUE(doc.is_array()) << ReadAll(file);
        NotificationService reader;
        ASSERT_TRUE(reader.Start(dir_));
        const auto& s = reader.Scheduled();
        ASSERT_TRUE(s.empty() || s.size() == 5u) << s.size();
        for (const auto& n : s) {
            ASSERT_EQ(n.notification.intentData, s.front().notification.intentData);
        }
        if (!s.empty()) {
            const int g = std::stoi(s.front().notification.intentData);
            ASSERT_GE(g, seen);
            seen = g;
        }
    }
    EXPECT_GT(seen, 0) << "no kill came after a write: the trials proved nothing";
}

// The log only grows; a line torn by the kill is skipped on reading and the next run starts a fresh line.
TEST_F(CrashSafe, AnalyticsLogKeepsEveryWholeEventAcrossKills) {
    const fs::path file = dir_ / "analytics.jsonl";
    const fs::path tail = dir_ / "tail.jsonl";
    size_t checked = 0;
    int next = 1;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        RunAndKill(rnd_, next, [&file](int g) {
            static AnalyticsService* service = [&file] {
                auto* s = new AnalyticsService();
                s->Start(file);
                return s;
            }();
            service->CustomEvent("tick", {{"g", g}});
            // A game logs a few events a second, not a flood: keeps the file small and the test quick.
            ::usleep(20);
        });
        // Only what this run added, from the end of the last whole read on.
        const std::string all = ReadAll(file);
        std::ofstream(tail, std::ios::binary | std::ios::trunc) << all.substr(std::min(all.size(), checked));
        checked = all.size();
        AnalyticsLog log = AnalyticsService::ReadLog(tail);
        // Whole events run on from the last one; a run starts after the last whole event.
        int last = next - 1;
        for (const AnalyticsEvent& e : log.events) {
            ASSERT_EQ(e.name, "tick");
            ASSERT_EQ(e.params.size(), 1u);
            const int g = std::get<int>(e.params[0].second);
            ASSERT_EQ(g, last + 1);
            last = g;
        }
        ASSERT_LE(log.skipped, 1) << "only the kill tears a line, the last one";
        next = last + 1;
    }
    EXPECT_GT(next, 1) << "no kill came after a write: the trials proved nothing";
}

TEST(AnalyticsLogRead, ATornLastLineIsSkippedAndTheNextRunStartsAFreshLine) {
    const fs::path dir = zorv_test::UniqueTempDir("zorv_analytics_torn");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    std::ofstream(file, std::ios::binary) << R"({"t":0,"event":"first","params":{}})" << "\n"
                                          << R"({"t":1,"event":"sec)";
    {
        AnalyticsService service;
        ASSERT_TRUE(service.Start(file));
        service.CustomEvent("third", {{"n", 3}});
    }
    AnalyticsLog log = AnalyticsService::ReadLog(file);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].name, "first");
    EXPECT_EQ(log.events[1].name, "third");
    EXPECT_EQ(std::get<int>(log.events[1].params.at(0).second), 3);
    EXPECT_EQ(log.skipped, 1);
    fs::remove_all(dir);
}

} // namespace
} // namespace engine
