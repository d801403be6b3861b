// The progress save is one write: a writer killed at any moment leaves the level, the resource list and
// the perk list of one save, never a count of one save with the entries of another.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "core/tdsave.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "support/temp_dir.h"
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ZORV::TDSave;

void Quiet(engine::LogLevel, std::string_view, void*) {}

// The save of generation `g`: lists whose length and entries both follow from g.
std::vector<int> Rsc(int g) {
    std::vector<int> v(size_t(1 + g % 4));
    for (size_t i = 0; i < v.size(); ++i) {
        v[i] = g * 10 + int(i);
    }
    return v;
}
std::vector<int> Perks(int g) {
    return std::vector<int>(size_t(g % 3), g);
}

TEST(TDSaveCrash, AKilledProgressSaveLeavesOneWholeSave) {
    const fs::path dir = zorv_test::UniqueTempDir("zorv_tdsave_crash");
    fs::remove_all(dir);
    std::mt19937 rnd(7);
    engine::SetLogSink(&Quiet, nullptr);
    int seen = 0;
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        const int waitUs = std::uniform_int_distribution<int>(0, 4000)(rnd);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::EngineOptions o;
            o.prefsDir = dir;
            engine::Engine eng(o);
            for (int g = seen + 1;; ++g) {
                TDSave::SaveGeneralProgress(g, Rsc(g), g, Perks(g));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        engine::EngineOptions o;
        o.prefsDir = dir;
        engine::Engine eng(o);
        const int g = eng.prefs().GetInt("ZORV_HighestLvlID", 0);
        ASSERT_GE(g, seen);
        if (g > 0) {
            ASSERT_EQ(TDSave::LoadRsc(), Rsc(g));
            ASSERT_EQ(TDSave::LoadPerkRsc(), g);
            ASSERT_EQ(TDSave::LoadPerk(), Perks(g));
        }
        seen = g;
    }
    engine::SetLogSink(nullptr, nullptr);
    EXPECT_GT(seen, 0) << "no kill came after a save: the trials proved nothing";
    fs::remove_all(dir);
}

} // namespace
