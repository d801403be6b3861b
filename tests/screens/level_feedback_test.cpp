// The level as heard and seen: what a played level sends to the sound device, by clip, moment and speed,
// and the flashes and sparks its shots leave.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/game_control.h"
#include "core/language.h"
#include "economy/tower_manager.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "presentation/audio_manager.h"
#include "presentation/object_pool.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "ui/command_runner.h"
#include "ui/player_command.h"

namespace {

// The silent device, noting each sound it is asked for with the game's time scale at that moment.
struct Heard : engine::SilentAudioDevice {
    struct Sound {
        std::string clip;
        double timeScale;
        long long step;
    };
    std::vector<Sound> sounds;
    std::map<std::string, int> count;
    engine::AudioVoice Play(const std::string& clip, float volume, bool loop) override {
        engine::Engine* e = engine::Engine::Current();
        sounds.push_back({clip, engine::Time::timeScale(),
                          e ? (long long)e->world().clock().fixedStepCount() : -1});
        ++count[clip];
        return SilentAudioDevice::Play(clip, volume, loop);
    }
};

// Level 4 (no lessons, so cards go down whenever they are paid for) with seed 7 and the given commands, played to its end or `seconds` of game time. The player may
// act once the level-start countdown is over, about three seconds in (step 150).
void PlayLevelFour(const std::string& commandText, double seconds, const std::function<void()>& atEnd = {}) {
    ZORV::ResetGameStatics();
    engine::EngineOptions o = zorv_test::ShippedData();
    o.seed = 7;
    engine::Engine eng(o);
    ZORV::RegisterGameComponents(eng.registry());
    ZORV::SetCurrentLanguage(ZORV::Language::English);
    ZORV::GameControl::SetStartLevelOverride(4);
    ZORV::CommandFile file = ZORV::ParseCommands(commandText);
    ASSERT_EQ(file.error, "");
    ASSERT_TRUE(eng.LoadScene("Level"));
    ZORV::PlayerCommands commands;
    commands.Schedule(std::move(file.commands));
    auto& clock = eng.world().clock();
    while (!ZORV::GameControl::IsGameOver() && clock.time() < seconds) {
        commands.BeginFrame(eng);
        eng.Frame(clock.SimulatedFrameTime());
    }
    if (atEnd) {
        atEnd();
    }
    ZORV::ResetGameStatics();
}

TEST(LevelSound, ALevelSoundsItsWavesBuildsShotsHitsAndResult) {
    Heard dev;
    engine::SetAudioDevice(&dev);
    // The tower hand's first card is dealt again into slot 1 once the first play's animation is over.
    PlayLevelFour(R"({"step":150,"action":"card","hand":"right","slot":1,"point":[-6,0,2]}
{"step":300,"action":"card","hand":"right","slot":1,"point":[-3,0,-2]}
{"step":1500,"action":"upgrade","point":[-3,0,-2]}
{"step":2000,"action":"speed","speed":"fast"}
{"step":2600,"action":"next_wave"}
{"step":4200,"action":"sell","point":[-6,0,2]}
)",
                 600);
    engine::SetAudioDevice(nullptr);
    for (const char* clip : {"new_wave", "build_start", "build_complete", "upgrade_start", "upgrade_complete",
                             "tower_sold", "shot", "hit", "wave_cleared", "creep_arrived"}) {
        EXPECT_GT(dev.count[clip], 0) << clip << " never heard";
    }
    EXPECT_EQ(dev.music(), "") << "the level's loop gives way at the end";
    EXPECT_GT(dev.count["player_won"] + dev.count["player_lost"], 0);
    for (const auto& s : dev.sounds) {
        EXPECT_GE(s.timeScale, 0.1) << s.clip << " at step " << s.step;
    }
}

TEST(LevelSound, ASaleBehindThePauseIsSilentAndHeardOnceTheGameRuns) {
    const std::string build = R"({"step":150,"action":"card","hand":"right","slot":1,"point":[-6,0,2]}
)";
    struct Case {
        const char* name;
        std::string commands;
        bool heard;
    };
    const Case cases[] = {
        {"paused", build + R"({"step":740,"action":"pause","pause":true}
{"step":741,"action":"sell","point":[-6,0,2]}
)",
         false},
        {"running", build + R"({"step":741,"action":"sell","point":[-6,0,2]}
)",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heard dev;
        engine::SetAudioDevice(&dev);
        int playerTowers = 0;
        PlayLevelFour(c.commands, 17, [&] {
            for (ZORV::UnitTower* t : ZORV::TowerManager::GetActiveTowerList()) {
                playerTowers += t->is_enemy() || t->unitName.find("Player Base") != std::string::npos ? 0 : 1;
            }
        });
        engine::SetAudioDevice(nullptr);
        EXPECT_GT(dev.count["build_complete"], 0) << "the tower to sell was not built";
        EXPECT_EQ(dev.count["tower_sold"] > 0, c.heard);
        EXPECT_EQ(playerTowers, 0) << "the sale itself went ahead either way";
        EXPECT_EQ(dev.count["invalid_action"], 0);
    }
}

} // namespace

namespace {

TEST(LevelEffects, ShotsFlashAtTheMuzzleAndSparkWhereTheyHitFromPools) {
    std::map<std::string, size_t> handedOut;
    PlayLevelFour(R"({"step":150,"action":"card","hand":"right","slot":1,"point":[-6,0,2]}
)",
                 // Long enough for the first orange column to walk into the tower's reach.
                 60, [&] {
                     ZORV::ObjectPoolManager* m = ZORV::ObjectPoolManager::instance.get();
                     ASSERT_NE(m, nullptr);
                     for (const ZORV::Pool& p : m->poolList) {
                         if (const engine::GameObject* tpl = p.prefab.get()) {
                             handedOut[tpl->name()] = p.activeList.size() + p.inactiveList.size();
                         }
                     }
                 });
    for (const char* effect : {"effect_muzzle", "effect_spark"}) {
        SCOPED_TRACE(effect);
        ASSERT_TRUE(handedOut.count(effect)) << "never shown";
        // A machine gun fires many times a second; a handful of instances serve them all.
        EXPECT_GE(handedOut[effect], 2u);
        EXPECT_LE(handedOut[effect], 200u);
    }
}

} // namespace

namespace {

TEST(LevelSound, AfterASceneReloadTheNewSceneIsHeard) {
    ZORV::ResetGameStatics();
    Heard dev;
    engine::SetAudioDevice(&dev);
    {
        engine::Engine eng(zorv_test::ShippedData());
        ZORV::RegisterGameComponents(eng.registry());
        ASSERT_TRUE(eng.LoadScene("Level"));
        eng.Frame();
        ZORV::AudioManager* first = ZORV::AudioManager::instance.get();
        ASSERT_NE(first, nullptr);
        // A restart reloads the scene from inside a frame, as the game-over screen does.
        eng.LoadScene("Level");
        eng.Frame();
        eng.Frame();
        ZORV::AudioManager* second = ZORV::AudioManager::instance.get();
        ASSERT_NE(second, nullptr) << "the reloaded scene's manager did not take the place";
        ASSERT_EQ(second->audioSourceList.size(), 20u);
        const int before = dev.count["new_wave"];
        ZORV::AudioManager::OnNewWave();
        EXPECT_EQ(dev.count["new_wave"], before + 1);
        EXPECT_TRUE(second->audioSourceList[0]->isPlaying());
        EXPECT_EQ(dev.music(), "music") << "the level's loop plays again";
    }
    engine::SetAudioDevice(nullptr);
    ZORV::ResetGameStatics();
}

} // namespace
