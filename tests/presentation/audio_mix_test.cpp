// What a player hears: the game's cues played through the real mixer into SDL's file-writing audio driver,
// then found again in the written samples by shape, moment and side, with silence behind the pause.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio_synth.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/sdl/sdl_audio.h"
#include "presentation/audio_manager.h"
#include "support/temp_dir.h"

using namespace engine;
using ZORV::AudioManager;

namespace {

constexpr int kRate = 44100; // the mixer's output rate

struct Stereo {
    std::vector<float> left, right;
    size_t size() const { return left.size(); }
    float Mono(size_t i) const { return 0.5f * (left[i] + right[i]); }
};

Stereo ReadRaw(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Stereo s;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        int16_t l, r;
        std::memcpy(&l, &bytes[i], 2);
        std::memcpy(&r, &bytes[i + 2], 2);
        s.left.push_back(float(l));
        s.right.push_back(float(r));
    }
    return s;
}

// A library clip at the mixer's rate, by linear interpolation.
std::vector<float> Reference(const std::string& name) {
    const SynthClip* c = FindSynthClip(name);
    std::vector<float> out;
    if (!c) {
        return out;
    }
    const double step = double(c->sampleRate) / kRate;
    for (double x = 0; x < double(c->samples.size() - 1); x += step) {
        size_t k = size_t(x);
        double f = x - double(k);
        out.push_back(float(c->samples[k] * (1 - f) + c->samples[k + 1] * f));
    }
    return out;
}

// The first sample at or after `from` loud enough to be a sound's start.
size_t Onset(const Stereo& s, size_t from, size_t to) {
    for (size_t i = from; i < std::min(to, s.size()); ++i) {
        if (std::fabs(s.Mono(i)) > 400) {
            return i;
        }
    }
    return s.size();
}

// The best normalised correlation of `ref`'s start with the mix near `onset`.
double Match(const Stereo& s, const std::vector<float>& ref, size_t onset) {
    const size_t n = std::min(ref.size(), size_t(0.2 * kRate));
    double refEnergy = 0;
    for (size_t k = 0; k < n; ++k) {
        refEnergy += double(ref[k]) * ref[k];
    }
    double best = -1;
    for (long lag = -400; lag <= 200; ++lag) {
        long at = long(onset) + lag;
        if (at < 0 || size_t(at) + n > s.size()) {
            continue;
        }
        double dot = 0, energy = 0;
        for (size_t k = 0; k < n; ++k) {
            double m = s.Mono(size_t(at) + k);
            dot += m * ref[k];
            energy += m * m;
        }
        if (energy > 0 && refEnergy > 0) {
            best = std::max(best, dot / std::sqrt(energy * refEnergy));
        }
    }
    return best;
}

struct Energy {
    double left = 0, right = 0;
};
Energy SideEnergy(const Stereo& s, size_t from, size_t count) {
    Energy e;
    for (size_t i = from; i < std::min(from + count, s.size()); ++i) {
        e.left += double(s.left[i]) * s.left[i];
        e.right += double(s.right[i]) * s.right[i];
    }
    return e;
}

enum class Side { Centre, Left, Right };

struct Event {
    const char* clip;
    Side side;
    double at;       // seconds after the first cue
    double scale;    // the game's time scale when it is asked for
    void (*play)();  // what the game calls
    bool heard;
};

TEST(AudioMix, EachCueIsHeardWhereAndWhenItShouldAndThePauseIsSilent) {
    const std::filesystem::path file = zorv_test::UniqueTempDir("audio_mix") += ".raw";
    std::filesystem::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const auto opened = std::chrono::steady_clock::now();
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr) << "SDL's disk audio driver did not open";
    SetAudioDevice(device.get());

    Engine eng;
    eng.registry().Register<AudioManager>();
    GameObject* co = eng.world().CreateObject("Main Camera");
    co->transform().SetPosition({0, 0, -10});
    co->AddComponent<Camera>()->isMain = true;
    auto* m = eng.world().CreateObject("AudioManager")->AddComponent<AudioManager>();
    m->newWave = "new_wave";
    m->buildComplete = "build_complete";
    m->towerSold = "tower_sold";
    m->upgradeComplete = "upgrade_complete";
    m->invalidAction = "invalid_action";
    m->lostLife = "lost_life";
    m->waveCleared = "wave_cleared";

    const Event events[] = {
        {"new_wave", Side::Centre, 0.0, 1, AudioManager::OnNewWave, true},
        {"build_complete", Side::Centre, 0.6, 1, AudioManager::OnBuildComplete, true},
        {"tower_sold", Side::Centre, 1.2, 1, AudioManager::OnTowerSold, true},
        {"upgrade_complete", Side::Centre, 1.8, 1, AudioManager::OnUpgradeComplete, true},
        {"invalid_action", Side::Centre, 2.4, 1, AudioManager::OnInvalidAction, true},
        {"lost_life", Side::Centre, 3.0, 1, AudioManager::OnLostLife, true},
        // Near the screen's edges.
        {"shot_cannon", Side::Left, 3.6, 1, [] { AudioManager::PlaySound("shot_cannon", {-9, 0, 0}); }, true},
        {"hit_shell", Side::Right, 4.2, 1, [] { AudioManager::PlaySound("hit_shell", {9, 0, 0}); }, true},
        // Behind the pause screen the game runs at 0.01: a sale, a wave and a shot make no sound.
        {"tower_sold", Side::Centre, 4.8, 0.01, AudioManager::OnTowerSold, false},
        {"new_wave", Side::Centre, 5.1, 0.01, AudioManager::OnNewWave, false},
        {"shot", Side::Left, 5.4, 0.01, [] { AudioManager::PlaySound("shot", {-9, 0, 0}); }, false},
        // The slow speed of a crowded map still plays.
        {"wave_cleared", Side::Centre, 6.0, 0.9, AudioManager::OnWaveCleared, true},
    };
    // Played on a real-time schedule, so the written file holds them at the same distances.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    for (const Event& e : events) {
        std::this_thread::sleep_until(start + std::chrono::microseconds(long(e.at * 1e6)));
        Time::SetTimeScale(e.scale);
        e.play();
    }
    Time::SetTimeScale(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    SetAudioDevice(nullptr);
    device.reset();
    const double ranFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    const Stereo mix = ReadRaw(file);
    std::filesystem::remove(file);
    ASSERT_GT(mix.size(), size_t(6.5 * kRate)) << "the driver wrote less than was played";
    // The driver paces itself by sleeping, so on a busy machine it may write a little slower than real
    // time; moments are compared at its own pace.
    const double pace = double(mix.size()) / ranFor;
    ASSERT_GT(pace, 0.7 * kRate);
    ASSERT_LT(pace, 1.05 * kRate);

    std::vector<std::string> candidates;
    for (const std::string& n : SynthClipNames()) {
        if (n.rfind("music", 0) != 0) {
            candidates.push_back(n);
        }
    }
    size_t first = Onset(mix, 0, mix.size());
    ASSERT_LT(first, mix.size()) << "nothing was heard at all";
    EXPECT_LT(double(first) / kRate, 1.0) << "the first cue came late";
    size_t lastHeardEnd = first;
    size_t pauseStarts = 0, pauseEnds = 0; // the end of the last sound before it, the start of the first after
    for (const Event& e : events) {
        SCOPED_TRACE(std::string(e.clip) + " at " + std::to_string(e.at));
        const double expected = double(first) + e.at * pace;
        const size_t from = size_t(std::max(double(lastHeardEnd), expected - 0.12 * kRate));
        const size_t to = size_t(expected + 0.1 * kRate);
        if (!e.heard) {
            pauseStarts = pauseStarts ? pauseStarts : lastHeardEnd;
            continue; // the silent stretch is checked as a whole below
        }
        size_t onset = Onset(mix, from, to);
        ASSERT_LT(onset, to) << "not heard near its moment";
        if (pauseStarts && !pauseEnds) {
            pauseEnds = onset;
        }
        EXPECT_LT(std::fabs(double(onset) - expected), 0.08 * kRate + e.at * 0.03 * kRate);
        std::string bestName;
        double best = -2, own = -2;
        for (const std::string& c : candidates) {
            double score = Match(mix, Reference(c), onset);
            if (c == e.clip) {
                own = score;
            }
            if (score > best) {
                best = score;
                bestName = c;
            }
        }
        EXPECT_EQ(bestName, e.clip) << "sounds like another cue (" << best << " against " << own << ")";
        EXPECT_GT(own, 0.6);
        const size_t len = Reference(e.clip).size();
        Energy en = SideEnergy(mix, onset, len);
        switch (e.side) {
        case Side::Centre:
            EXPECT_NEAR(en.left / en.right, 1.0, 0.05);
            break;
        case Side::Left:
            EXPECT_GT(en.left, 4 * en.right);
            break;
        case Side::Right:
            EXPECT_GT(en.right, 4 * en.left);
            break;
        }
        lastHeardEnd = onset + len;
    }
    // From the end of the last sound before the pause to the start of the first after it: nothing.
    ASSERT_GT(pauseEnds, pauseStarts);
    EXPECT_GT(double(pauseEnds - pauseStarts) / kRate, 1.2) << "the pause was cut short";
    float loudest = 0;
    for (size_t i = pauseStarts; i < pauseEnds; ++i) {
        loudest = std::max(loudest, std::fabs(mix.Mono(i)));
    }
    EXPECT_LT(loudest, 400);
}

} // namespace
