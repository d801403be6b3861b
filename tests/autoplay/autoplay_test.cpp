// The computer player in the shipped level scene: it seldom sends what the game refuses, it never acts
// while the game is paused, the cards move or the level-start popup holds the player back, and its games
// replay from their recording to the same end state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "autoplay/autoplay.h"
#include "cards/card_hand.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "economy/economy_hooks.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "support/temp_dir.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"

namespace {

namespace fs = std::filesystem;
using ZORV::Autoplay;
using ZORV::AutoplayStyle;

struct Match {
    uint64_t hash = 0;
    int run = 0, applied = 0;
    bool over = false;
    Autoplay::Counts counts;
};

// Called every frame after the bot and before the frame's commands run: sees what the bot just queued
// and may act on the game as a person at the pause button would.
using FrameHook = std::function<void(engine::Engine&, ZORV::PlayerCommands&, int64_t frame)>;

// One level in an engine of its own, as `zorv --headless --level L --seed S` plays it: with the bot when
// `style` is given, else replaying `commands`. Stops at the level's end or after `limit` s of game time.
Match Play(int level, uint64_t seed, std::optional<AutoplayStyle> style, const fs::path& record,
           const fs::path& commands = {}, const FrameHook& hook = {}, double limit = 3600.0) {
    ZORV::ResetGameStatics();
    engine::EngineOptions o = zorv_test::ShippedData();
    o.seed = seed;
    engine::Engine eng(o);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    EXPECT_EQ(ZORV::CheckRequiredCatalogues(), "");
    ZORV::GameControl::SetStartLevelOverride(level);
    EXPECT_TRUE(eng.LoadScene("Level"));
    ZORV::PlayerCommands runner;
    if (!commands.empty()) {
        ZORV::CommandFile file = ZORV::LoadCommands(commands);
        EXPECT_EQ(file.error, "");
        runner.Schedule(std::move(file.commands));
    }
    std::string why;
    if (!record.empty()) {
        EXPECT_TRUE(runner.Record(record, &why)) << why;
    }
    std::optional<Autoplay> bot;
    if (style) {
        bot.emplace(*style, seed);
    }
    auto& clock = eng.world().clock();
    while (!ZORV::GameControl::IsGameOver() && clock.time() < limit) {
        if (bot) {
            bot->Tick(eng);
        }
        if (hook) {
            hook(eng, runner, clock.frameCount());
        }
        runner.BeginFrame(eng);
        eng.Frame(clock.SimulatedFrameTime());
    }
    Match m;
    m.over = ZORV::GameControl::IsGameOver();
    engine::UpdateUILayout(eng.world());
    m.hash = eng.StateHash();
    for (const auto& d : runner.done()) {
        ++m.run;
        m.applied += d.applied ? 1 : 0;
    }
    if (bot) {
        m.counts = bot->counts();
    }
    return m;
}

struct AutoplayGame : testing::Test {
    fs::path dir = zorv_test::UniqueTempDir("zorv_autoplay");
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A tutorial level, an early and a late level with an enemy side, both styles.
TEST_F(AutoplayGame, FewOfItsCommandsAreRefused) {
    struct Case {
        int level;
        uint64_t seed;
        AutoplayStyle style;
    };
    const Case cases[] = {{2, 1, AutoplayStyle::Full},  {5, 2, AutoplayStyle::Full}, {9, 3, AutoplayStyle::Full},
                          {4, 4, AutoplayStyle::Cheap}, {1, 5, AutoplayStyle::Full}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed);
        const Match m = Play(c.level, c.seed, c.style, {});
        EXPECT_TRUE(m.over);
        // It plays: cards every level, and the run counts every command it sent.
        EXPECT_GT(m.counts.cards, 0);
        EXPECT_EQ(m.run, m.counts.sent);
        EXPECT_LE(m.run - m.applied, m.run / 20) << m.applied << " of " << m.run << " applied";
    }
}

TEST_F(AutoplayGame, NeverActsWhileThePlayerCouldNot) {
    // A person pauses the game for a long while in the middle of the level: the bot must sit it out.
    constexpr int64_t kPauseFrom = 3000, kPauseTo = 4200;
    int sentWhileHeld = 0, sent = 0, heldFrames = 0, pausedFrames = 0;
    const FrameHook hook = [&](engine::Engine& eng, ZORV::PlayerCommands& runner, int64_t frame) {
        const ZORV::CardHand* hand = ZORV::CardHand::instance;
        // The pause button leaves the game creeping on at the pause speed.
        const bool paused = ZORV::GameControl::IsGamePaused() || eng.world().clock().timeScale() < 0.02;
        const bool held = paused || !ZORV::EconomyHooks::IsInteractAvailable() ||
                          (hand && (hand->is_animation_running || hand->is_dnd_in_progress));
        heldFrames += held ? 1 : 0;
        pausedFrames += paused ? 1 : 0;
        // The queue is emptied every frame: what waits now the bot sent in this very state.
        if (runner.waiting() > 0) {
            ++sent;
            sentWhileHeld += held ? 1 : 0;
        }
        if (frame == kPauseFrom || frame == kPauseTo) {
            ZORV::PlayerCommand c;
            c.action = ZORV::CommandAction::Pause;
            c.pause = frame == kPauseFrom;
            runner.Queue(c);
        }
    };
    const Match m = Play(6, 9, AutoplayStyle::Full, {}, {}, hook);
    EXPECT_GE(pausedFrames, int(kPauseTo - kPauseFrom));
    // The popup at the start and the cards' moves hold it back as well.
    EXPECT_GT(heldFrames, pausedFrames);
    EXPECT_GT(sent, 10);
    EXPECT_EQ(sent, m.counts.sent);
    EXPECT_EQ(m.run, m.counts.sent + 2); // and the two presses of the pause button
    EXPECT_EQ(sentWhileHeld, 0);
}

TEST_F(AutoplayGame, ItsRecordingReplaysToTheSameEndState) {
    struct Case {
        int level;
        uint64_t seed;
        AutoplayStyle style;
    };
    const Case cases[] = {{2, 11, AutoplayStyle::Full}, {7, 12, AutoplayStyle::Full}, {5, 13, AutoplayStyle::Cheap}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << c.seed);
        const fs::path rec = dir / ("level" + std::to_string(c.level) + ".jsonl");
        const Match played = Play(c.level, c.seed, c.style, rec);
        ASSERT_TRUE(played.over);
        ASSERT_GT(played.counts.sent, 0);
        const Match replayed = Play(c.level, c.seed, std::nullopt, {}, rec);
        EXPECT_EQ(replayed.run, played.run);
        EXPECT_EQ(replayed.applied, played.applied);
        EXPECT_EQ(replayed.hash, played.hash);
        // And the bot's game differs from doing nothing, or the comparison would prove nothing.
        EXPECT_NE(Play(c.level, c.seed, std::nullopt, {}).hash, played.hash);
    }
}

} // namespace
