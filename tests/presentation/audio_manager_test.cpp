// The audio manager: its pool of sources, the event cues, silence when the game stands still, the stereo
// place of a sound, and the player's volume settings across runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/zorv.h"
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "presentation/audio_manager.h"
#include "support/temp_dir.h"

using namespace engine;
using ZORV::AudioManager;

namespace {

// Plays sounds through the audio manager's static calls and checks what its sources and a silent
// device then report. A test first makes a manager, since the static calls act on the one held in
// `instance`, then asks for sounds and reads the pool, mostly without running a frame. The device
// takes its time from `now`, which stands still unless a test moves it, so sounds asked for one
// after another overlap and fill the sources in order. The device and the time scale are global,
// so whatever sets them must also put them back.
struct AudioTest : ::testing::Test {
    explicit AudioTest(EngineOptions o = {}) : eng(std::move(o)), dev([this] { return now; }) {
        SetAudioDevice(&dev);
        eng.registry().Register<AudioManager>();
    }
    // This body runs before the members go, and `dev` dies before `eng` because it is declared
    // later. Clearing the global pointer first keeps the engine's teardown from reaching a dead
    // device.
    ~AudioTest() override { SetAudioDevice(nullptr); }

    AudioManager* MakeManager(const std::string& name = "AudioManager") {
        GameObject* o = eng.world().CreateObject(name);
        // Off the origin on purpose: a source still at (3, 0, 4) has not been moved, while one at
        // (0, 0, 0) was put there by a cue.
        o->transform().SetPosition({3, 0, 4});
        auto* m = o->AddComponent<AudioManager>();
        m->newWave = "new_wave";
        m->towerSold = "tower_sold";
        m->invalidAction = "invalid_action";
        return m;
    }
    // Which sources of the manager sound now, as a string of 0s and 1s.
    std::string Busy(const AudioManager& m) const {
        // Character i stands for source i of the pool; a manager without a pool gives an empty
        // string.
        std::string s;
        for (const auto& r : m.audioSourceList) {
            s += r->isPlaying() ? '1' : '0';
        }
        return s;
    }

    // Declared before `dev`, whose clock lambda reads it, so it is set before the device can ask
    // and outlives the device.
    double now = 0;
    Engine eng;
    SilentAudioDevice dev;
};

TEST_F(AudioTest, ThePoolHoldsTwentyQuietSourcesUnderTheManager) {
    AudioManager* m = MakeManager();
    // No frame has run yet, so adding the component must already have built the pool. The assert
    // stops the test before the loop indexes a shorter list.
    ASSERT_EQ(m->audioSourceList.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        AudioSource* s = m->audioSourceList[size_t(i)].get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject().name(), "AudioSource" + std::to_string(i + 1));
        EXPECT_EQ(s->gameObject().parent(), &m->gameObject());
        EXPECT_FALSE(s->playOnAwake);
        EXPECT_FALSE(s->loop);
        EXPECT_FLOAT_EQ(s->volume, 1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FLOAT_EQ(Distance(s->transform().position(), Vec3{3, 0, 4}), 0);
    }
}

TEST_F(AudioTest, TheTwentyFirstSoundReplacesTheFirstSource) {
    AudioManager* m = MakeManager();
    // The eight-second music phrase as a one-shot keeps every source busy.
    for (int i = 0; i < 20; ++i) {
        AudioManager::PlaySound("music", {float(i), 0, 0});
        // Twenty steps add up to 0.2, far short of the phrase's eight seconds, so the first sound
        // is still going when the twenty-first is asked for.
        now += 0.01;
    }
    EXPECT_EQ(Busy(*m), std::string(20, '1'));
    AudioSource* first = m->audioSourceList[0].get();
    AudioManager::PlaySound("hit", {7, 0, 7});
    EXPECT_EQ(first->clip, "hit");
    EXPECT_TRUE(first->isPlaying());
    // The first request of the loop left this source at (0, 0, 0), so being taken over must move
    // it as well as change its clip.
    EXPECT_FLOAT_EQ(Distance(first->transform().position(), Vec3{7, 0, 7}), 0);
    EXPECT_EQ(m->audioSourceList[1]->clip, "music") << "only the first source gives way";
    // Once a source falls silent, it is the one taken, not the first.
    m->audioSourceList[5]->Stop();
    AudioManager::PlaySound("shot", {});
    EXPECT_EQ(m->audioSourceList[5]->clip, "shot");
    EXPECT_EQ(first->clip, "hit");
}

TEST_F(AudioTest, NothingPlaysWhileTheGameAlmostStands) {
    struct Case {
        double timeScale;
        bool heard;
    };
    // The rows close in on the limit from both sides: 0.099 is silent and 0.1 is heard, so the
    // limit itself counts as running.
    const Case cases[] = {{0.0, false}, {0.01, false}, {0.099, false}, {0.1, true}, {0.9, true}, {2.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // A fresh manager gives each row a quiet pool. The previous row's manager must be gone by
        // now, or this one would stand aside with no sources.
        AudioManager* m = MakeManager();
        Time::SetTimeScale(c.timeScale);
        AudioManager::OnTowerSold();
        AudioManager::PlaySound("shot", {1, 0, 1});
        AudioManager::OnInvalidAction(); // refusals during a drag are silent too: the drag pauses the game
        // Three requests with the clock standing still take sources 0, 1 and 2, hence three 1s and
        // seventeen 0s.
        EXPECT_EQ(Busy(*m), c.heard ? "111" + std::string(17, '0') : std::string(20, '0'));
        // The scale is static and would otherwise carry over into later tests.
        Time::SetTimeScale(1);
        eng.world().Destroy(&m->gameObject());
        eng.world().FlushDestroyed();
    }
}

TEST_F(AudioTest, EachCuePlaysItsOwnClipAndAnEmptyOneIsSilent) {
    AudioManager* m = MakeManager();
    m->playerWon = "player_won";
    m->playerLost = "player_lost";
    m->lostLife = "lost_life";
    m->waveCleared = "wave_cleared";
    m->buildStart = "build_start";
    m->buildComplete = "build_complete";
    m->upgradeStart = "upgrade_start";
    m->upgradeComplete = "upgrade_complete";
    m->perkPurchased = "perk_purchased";
    m->uiClick = "click";
    struct Case {
        void (*op)();
        const char* clip;
    };
    const Case cases[] = {
        {AudioManager::OnPlayerWon, "player_won"},         {AudioManager::OnPlayerLost, "player_lost"},
        {AudioManager::OnLostLife, "lost_life"},           {AudioManager::OnNewWave, "new_wave"},
        {AudioManager::OnWaveCleared, "wave_cleared"},     {AudioManager::OnBuildStart, "build_start"},
        {AudioManager::OnBuildComplete, "build_complete"}, {AudioManager::OnUpgradeStart, "upgrade_start"},
        {AudioManager::OnUpgradeComplete, "upgrade_complete"},
        {AudioManager::OnTowerSold, "tower_sold"},         {AudioManager::OnPerkPurchased, "perk_purchased"},
        {AudioManager::OnInvalidAction, "invalid_action"}, {AudioManager::OnUIClick, "click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // With the whole pool quiet the next cue lands in source 0, which is where the checks
        // below look.
        for (auto& r : m->audioSourceList) {
            r->Stop();
        }
        c.op();
        AudioSource* s = m->audioSourceList[0].get();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(s->clip, c.clip);
        EXPECT_FLOAT_EQ(s->pan, 0) << "event cues sound from the middle";
        EXPECT_FLOAT_EQ(Distance(s->transform().position(), Vec3{}), 0) << "event cues play at the origin";
        EXPECT_EQ(dev.clipOf(0), c.clip);
    }
    for (auto& r : m->audioSourceList) {
        r->Stop();
    }
    m->towerSold.clear();
    AudioManager::OnTowerSold();
    AudioManager::PlaySound("", {});
    // PlayCue takes the name of a cue, not of a clip, and its result tells whether that name is
    // known, not whether anything sounded. So "towerSold" gives true in silence, and "shot", a
    // clip, gives false.
    EXPECT_TRUE(AudioManager::PlayCue("towerSold")) << "a known cue with no clip is still a cue";
    EXPECT_FALSE(AudioManager::PlayCue("shot"));
    EXPECT_EQ(Busy(*m), std::string(20, '0'));
}

TEST_F(AudioTest, ASecondManagerStandsAsideUntilTheFirstIsGone) {
    AudioManager* a = MakeManager("A");
    AudioManager* b = MakeManager("B");
    EXPECT_EQ(AudioManager::instance.get(), a);
    // The second manager builds no pool, so a cue cannot sound twice while both exist.
    EXPECT_TRUE(b->audioSourceList.empty());
    // A scene reload: the old manager is destroyed, the new scene's one takes its place and is heard.
    eng.world().Destroy(&a->gameObject());
    eng.world().Destroy(&b->gameObject());
    eng.world().FlushDestroyed();
    EXPECT_EQ(AudioManager::instance.get(), nullptr);
    AudioManager::OnNewWave(); // no manager: nothing, and nothing breaks
    AudioManager* c = MakeManager("C");
    EXPECT_EQ(AudioManager::instance.get(), c);
    AudioManager::OnNewWave();
    EXPECT_EQ(c->audioSourceList[0]->clip, "new_wave");
    EXPECT_TRUE(c->audioSourceList[0]->isPlaying());
}

TEST_F(AudioTest, AUnitsSoundIsHeardFromItsSideOfTheScreen) {
    GameObject* co = eng.world().CreateObject("Main Camera");
    co->transform().SetPosition({0, 0, -10});
    auto* cam = co->AddComponent<Camera>();
    cam->isMain = true;
    AudioManager* m = MakeManager();
    struct Case {
        Vec3 pos;
        // Both bounds are inclusive. The far left row holds the pan between -0.8 and -0.79, so it
        // levels off there instead of reaching -1.
        float lo, hi;
    };
    const Case cases[] = {
        {{0, 0, 0}, -0.01f, 0.01f},   // straight ahead
        {{-3, 0, 0}, -0.8f, -0.2f},   // left of centre
        {{3, 0, 0}, 0.2f, 0.8f},      // right of centre
        {{-50, 0, 0}, -0.8f, -0.79f}, // far off the left edge: still heard a little on the right
        {{0, 0, -20}, -0.01f, 0.01f}, // behind the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.x);
        AudioManager::PlaySound("hit", c.pos);
        AudioSource* s = m->audioSourceList[0].get();
        EXPECT_GE(s->pan, c.lo);
        EXPECT_LE(s->pan, c.hi);
        EXPECT_FLOAT_EQ(dev.panOf(0), s->pan) << "the pan reaches the device";
        // Frees source 0; otherwise the next row would sound from source 1 and the checks would
        // read the old pan.
        s->Stop();
    }
}

TEST_F(AudioTest, TheScenesMusicStartsAndGivesWayToTheResult) {
    AudioManager* m = MakeManager();
    m->music = "music";
    // The clip name must be set before this first frame, which is what starts the music.
    eng.Frame(0.02);
    EXPECT_EQ(dev.music(), "music");
    // The default is a percentage, while the device works with a fraction from 0 to 1.
    EXPECT_NEAR(dev.musicVolume(), AudioManager::kDefaultMusicVolume / 100.0, 1e-6);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    ZORV::ZORV::OnGameOver(true);
    EXPECT_EQ(dev.music(), "");
}

struct AudioPrefsTest : AudioTest {
    // The base class builds the engine, so the directory has to be ready before that. Options is
    // static because it runs before any part of this object exists.
    AudioPrefsTest() : AudioTest(Options()) {}
    static EngineOptions Options() {
        EngineOptions o;
        o.prefsDir = zorv_test::UniqueTempDir("audio_prefs");
        // Leftovers from an earlier run would bring their own volumes into the test.
        std::filesystem::remove_all(o.prefsDir);
        std::filesystem::create_directories(o.prefsDir);
        return o;
    }
};

TEST_F(AudioPrefsTest, VolumeAndMuteAreKeptInThePreferences) {
    AudioManager* m = MakeManager();
    m->music = "music";
    eng.Frame(0.02);
    AudioManager::SetSoundVolume(0.25f);
    AudioManager::SetMusicVolume(0.4f);
    EXPECT_NEAR(dev.musicVolume(), 0.4, 1e-6) << "a new music volume is heard at once";
    AudioManager::OnNewWave();
    EXPECT_NEAR(dev.volumeOf(0), 0.25, 1e-6);
    AudioManager::PlaySound("shot", {});
    // The cue still sounds in source 0, so the shot goes to source 1, where its volume is the
    // player's 0.25 times the gain for unit sounds.
    EXPECT_NEAR(dev.volumeOf(1), 0.25 * AudioManager::kUnitSoundGain, 1e-6) << "a shot is softer than a cue";
    AudioManager::SetMuted(true);
    EXPECT_EQ(Busy(*m), std::string(20, '0')) << "muting cuts off what sounds";
    EXPECT_EQ(dev.music(), "");
    AudioManager::OnTowerSold();
    EXPECT_EQ(Busy(*m), std::string(20, '0'));

    // The next run reads the same store.
    EngineOptions o;
    o.prefsDir = eng.prefs().File().parent_path();
    // The second engine reads from this directory and the last line deletes it, so an empty path
    // must stop the test here.
    ASSERT_FALSE(o.prefsDir.empty());
    Engine next(o);
    EXPECT_TRUE(AudioManager::IsMuted());
    EXPECT_NEAR(AudioManager::GetSoundVolume(), 0.25, 1e-6);
    EXPECT_NEAR(AudioManager::GetMusicVolume(), 0.4, 1e-6);
    // Volumes are stored as whole percentages: 0.25 becomes 25. Asking `next` directly shows the
    // value came from the file, since both engines are alive at this point.
    EXPECT_EQ(next.prefs().GetInt(AudioManager::kSoundVolumeKey), 25);
    AudioManager::SetMuted(false);
    EXPECT_FALSE(AudioManager::IsMuted());
    std::filesystem::remove_all(next.prefs().File().parent_path());
}

} // namespace
