// A small match with the game's own catalogues: the commands of a played game, recorded, replay to the
// very same end state, and the state depends on both the seed and the commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "core/game_control.h"
#include "core/register.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "economy/register.h"
#include "economy/rsc_manager.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "map/register.h"
#include "platform/engine/engine.h"
#include "presentation/register.h"
#include "support/shipped_data.h"
#include "support/temp_dir.h"
#include "ui/command_runner.h"
#include "ui/register.h"
#include "units/battle_hooks.h"
#include "units/register.h"
#include "waves/spawn_manager.h"
#include "waves/wave_hooks.h"

namespace {

using ZORV::CommandAction;
using ZORV::PlayerCommand;

void ResetGame() {
    ZORV::GameControl::ResetStatics();
    ZORV::GameControl::hooks = {};
    ZORV::TowerManager::ResetStatics();
    ZORV::TowerManagerHooks::Clear();
    ZORV::RscManager::ResetStatics();
    enemy_panel::ResetStatics();
    ZORV::BattleHooks::Clear();
    ZORV::EconomyHooks::Clear();
    ZORV::WaveHooks::Clear();
    ZORV::SelectControl::instance = {};
    ZORV::SelectControl::selectedUnit = nullptr;
    ZORV::SpawnManager::upgrade_tutorial_shown = ZORV::SpawnManager::again_tutorial_shown = false;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One game of the "duel" scene: both maps with a lane and build platforms, endless generated waves.
struct Match {
    std::unique_ptr<engine::Engine> eng;
    ZORV::PlayerCommands commands;

    explicit Match(uint64_t seed) {
        ResetGame();
        engine::EngineOptions o = zorv_test::ShippedData();
        o.seed = seed;
        eng = std::make_unique<engine::Engine>(o);
        ZORV::RegisterPresentationComponents(eng->registry());
        ZORV::RegisterCoreComponents(eng->registry());
        ZORV::RegisterUnitComponents(eng->registry());
        ZORV::RegisterEconomyComponents(eng->registry());
        ZORV::RegisterMapComponents(eng->registry());
        ZORV::RegisterWaveComponents(eng->registry());
        ZORV::RegisterGameUiComponents(eng->registry());
        const std::string scene = ReadFile(ZORV_SOURCE_DIR "/tests/ui/data/scenes/duel.json");
        EXPECT_TRUE(eng->loader().LoadSceneText(scene, "duel"));
    }
    ~Match() {
        eng.reset();
        ResetGame();
    }
    // Frames of the simulated frame time; `atFrame` may queue commands as the window's controls would.
    void Play(int frames, const std::function<void(int64_t frame)>& atFrame = {}) {
        for (int i = 0; i < frames; ++i) {
            if (atFrame) {
                atFrame(eng->world().clock().frameCount());
            }
            commands.BeginFrame(*eng);
            eng->Frame();
        }
    }
    uint64_t Hash() const { return eng->StateHash(); }
    int Applied() const {
        int n = 0;
        for (const auto& d : commands.done()) {
            n += d.applied ? 1 : 0;
        }
        return n;
    }
};

PlayerCommand Place(int proto, const char* platform, int node) {
    PlayerCommand c;
    c.action = CommandAction::Place;
    c.prototype = proto;
    c.platform = platform;
    c.node = node;
    return c;
}
PlayerCommand Simple(CommandAction a, bool flag = false) {
    PlayerCommand c;
    c.action = a;
    c.fast = c.pause = flag;
    return c;
}

// What a player does in the window, frame by frame: towers on both of the player's platforms, one of
// them refused as taken, speed switched on six frames in a row (some frames share a physics step), a
// pause, an upgrade, a sale and an early wave.
void Player(ZORV::PlayerCommands& q, int64_t frame) {
    switch (frame) {
    case 20:
        q.Queue(Place(0, "Field", 13));
        break;
    case 21:
        q.Queue(Place(0, "Field", 13));
        break;
    case 90:
        q.Queue(Place(0, "Yard", 11));
        break;
    case 200:
        q.Queue(Place(1, "Yard", 14));
        break;
    case 400:
        q.Queue(Simple(CommandAction::Pause, true));
        break;
    case 430:
        q.Queue(Simple(CommandAction::Pause, false));
        break;
    case 500: {
        PlayerCommand up = Place(0, "Field", 13);
        up.action = CommandAction::Upgrade;
        up.prototype = -1;
        q.Queue(up);
        break;
    }
    case 700: {
        PlayerCommand sell = Place(0, "Yard", 11);
        sell.action = CommandAction::Sell;
        sell.prototype = -1;
        q.Queue(sell);
        break;
    }
    case 720:
        q.Queue(Simple(CommandAction::NextWave));
        break;
    default:
        if (frame >= 300 && frame < 306) {
            q.Queue(Simple(CommandAction::Speed, frame % 2 == 0));
        }
    }
}

constexpr int kFrames = 1200;

TEST(RecordReplay, RecordedGameReplaysToTheSameEndState) {
    const auto dir = zorv_test::UniqueTempDir("zorv_replay");
    std::filesystem::create_directories(dir);
    const auto file = dir / "record.jsonl";

    uint64_t recorded = 0;
    int recordedApplied = 0;
    {
        Match a(7);
        std::string why;
        ASSERT_TRUE(a.commands.Record(file, &why)) << why;
        a.Play(kFrames, [&](int64_t f) { Player(a.commands, f); });
        recorded = a.Hash();
        recordedApplied = a.Applied();
        EXPECT_EQ(a.commands.done().size(), 15u);
        // The taken node is refused; the rest of the plan goes through.
        EXPECT_FALSE(a.commands.done()[1].applied);
        EXPECT_GE(recordedApplied, 12);
        EXPECT_GT(ZORV::SpawnManager::GetTally().spawned_orange, 0);
    }
    ZORV::CommandFile f = ZORV::LoadCommands(file);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.commands.size(), 15u);
    // Several frames share a step: the frame is what tells them apart.
    bool sharedStep = false;
    for (size_t i = 1; i < f.commands.size(); ++i) {
        sharedStep |=
            f.commands[i].step == f.commands[i - 1].step && f.commands[i].frame != f.commands[i - 1].frame;
    }
    EXPECT_TRUE(sharedStep);

    {
        Match b(7);
        b.commands.Schedule(f.commands);
        b.Play(kFrames);
        EXPECT_EQ(b.Hash(), recorded);
        EXPECT_EQ(b.Applied(), recordedApplied);
        ASSERT_EQ(b.commands.done().size(), f.commands.size());
        for (size_t i = 0; i < f.commands.size(); ++i) {
            EXPECT_EQ(b.commands.done()[i].command, f.commands[i]) << i;
        }
    }
    // The same commands by step alone land on the first frame of each step: another game.
    {
        Match c(7);
        std::vector<PlayerCommand> stepsOnly = f.commands;
        for (PlayerCommand& cmd : stepsOnly) {
            cmd.frame = -1;
        }
        c.commands.Schedule(stepsOnly);
        c.Play(kFrames);
        EXPECT_NE(c.Hash(), recorded);
    }
    {
        Match d(7);
        d.Play(kFrames);
        EXPECT_NE(d.Hash(), recorded) << "the commands change the game";
    }
    {
        Match e(8);
        e.commands.Schedule(f.commands);
        e.Play(kFrames);
        EXPECT_NE(e.Hash(), recorded) << "the seed changes the game";
    }
    std::filesystem::remove_all(dir);
}

TEST(RecordReplay, HandWrittenFileGivesTheSameGameEveryRun) {
    const ZORV::CommandFile f =
        ZORV::ParseCommands(R"({"step":10,"action":"place","prototype":0,"platform":"Field","node":12}
{"step":40,"action":"place","prototype":0,"point":[2,0,-2.5]}
{"step":40,"action":"speed","speed":"fast"}
{"step":300,"action":"next_wave"}
)");
    ASSERT_EQ(f.error, "");
    uint64_t first = 0;
    for (int run = 0; run < 2; ++run) {
        Match m(3);
        m.commands.Schedule(f.commands);
        m.Play(900);
        EXPECT_EQ(m.commands.done().size(), 4u);
        EXPECT_EQ(m.commands.done()[0].command.step, 10);
        if (run == 0) {
            first = m.Hash();
        } else {
            EXPECT_EQ(m.Hash(), first);
        }
    }
}

} // namespace
