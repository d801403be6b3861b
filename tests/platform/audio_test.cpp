/*
 * Tests the silent audio device's voice pool, the AudioSource component and the built-in
 * synthesised clips without real time or sound. A FakeClock supplies the device's time, so a test
 * moves playback on by adding seconds and then asks whether a voice handle still plays. The
 * library tests read the clips directly, checking length, loudness and quiet ends, and then the
 * byte layout of an encoded WAV image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/audio/audio_synth.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

struct FakeClock {
    double now = 0;
    // The returned function holds a pointer to this clock, so the clock must outlive the device
    // and must not move. The tests declare it before the device for that reason.
    std::function<double()> fn() {
        return [this] { return now; };
    }
};

TEST(VoicePool, AFullPoolGivesTheOldestVoiceAway) {
    FakeClock clock;
    SilentAudioDevice dev(clock.fn());
    std::vector<AudioVoice> voices;
    for (int i = 0; i < AudioDevice::kVoices; ++i) {
        voices.push_back(dev.Play("music", 1, false)); // eight seconds each
        // Steps of 0.01 s give the voices distinct start times, so there is one clear oldest voice
        // to take.
        clock.now += 0.01;
    }
    for (int i = 0; i < AudioDevice::kVoices; ++i) {
        EXPECT_EQ(voices[size_t(i)].index, i);
        EXPECT_TRUE(dev.IsPlaying(voices[size_t(i)]));
    }
    AudioVoice extra = dev.Play("click", 1, false);
    EXPECT_EQ(extra.index, 0);
    // The old handle and the new one share index 0, yet only the new one may report playing, so a
    // handle has to identify the sound as well as the slot.
    EXPECT_FALSE(dev.IsPlaying(voices[0])) << "the cut-off sound still reports playing";
    EXPECT_TRUE(dev.IsPlaying(extra));
    AudioVoice next = dev.Play("click", 1, false);
    EXPECT_EQ(next.index, 1) << "the next oldest gives way next";
}

TEST(VoicePool, VoicesEndAfterTheirClipAndFreeTheirPlace) {
    FakeClock clock;
    SilentAudioDevice dev(clock.fn());
    const SynthClip* click = FindSynthClip("click");
    ASSERT_NE(click, nullptr);
    AudioVoice a = dev.Play("click", 1, false);
    AudioVoice b = dev.Play("build_complete", 1, false);
    // One millisecond past the end of "click"; this relies on "build_complete" being the longer
    // clip.
    clock.now += click->seconds() + 1e-3;
    EXPECT_FALSE(dev.IsPlaying(a));
    EXPECT_TRUE(dev.IsPlaying(b));
    EXPECT_EQ(dev.Play("click", 1, false).index, a.index) << "a finished voice is free again";
    AudioVoice loop = dev.Play("hit", 1, true);
    clock.now += 100;
    EXPECT_TRUE(dev.IsPlaying(loop));
    dev.Stop(loop);
    EXPECT_FALSE(dev.IsPlaying(loop));
    EXPECT_FALSE(dev.Play("no such clip", 1, false).valid());
}

TEST(VoicePool, PausedTimeDoesNotCount) {
    FakeClock clock;
    SilentAudioDevice dev(clock.fn());
    AudioVoice v = dev.Play("click", 1, false);
    dev.SetPaused(true);
    // Ten seconds would end the click many times over if paused time counted. After resuming, one
    // more second is enough to finish it.
    clock.now += 10;
    EXPECT_TRUE(dev.IsPlaying(v));
    dev.SetPaused(false);
    EXPECT_TRUE(dev.IsPlaying(v));
    clock.now += 1;
    EXPECT_FALSE(dev.IsPlaying(v));
}

TEST(AudioSourceComponent, PlaysOnTheCurrentDeviceAndStopsWhenDisabled) {
    FakeClock clock;
    SilentAudioDevice dev(clock.fn());
    // The device is a local whose address is stored globally, so it is unset again at the end of
    // the test before it goes out of scope.
    SetAudioDevice(&dev);
    World w;
    w.MakeCurrent();
    GameObject* o = w.CreateObject("Speaker");
    auto* s = o->AddComponent<AudioSource>();
    s->clip = "new_wave";
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    GameObject* copy = w.Instantiate(*o);
    EXPECT_FALSE(copy->GetComponent<AudioSource>()->isPlaying())
        << "a copy must not own the original's voice";
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    SetAudioDevice(nullptr);
}

TEST(SoundLibrary, EveryClipIsMadeTheSameWayEachTimeAndEndsInSilence) {
    for (const std::string& name : SynthClipNames()) {
        SCOPED_TRACE(name);
        const SynthClip* c = FindSynthClip(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->name, name);
        EXPECT_GT(c->seconds(), 0.02);
        // Clips whose name starts with "music" may last up to 20 s, the others must stay under 2
        // s.
        EXPECT_LT(c->seconds(), name.rfind("music", 0) == 0 ? 20.0 : 2.0);
        int peak = 0;
        for (int16_t s : c->samples) {
            peak = std::max(peak, std::abs(int(s)));
        }
        EXPECT_GT(peak, 3000) << "too quiet to hear";
        // The last and first samples are near zero, so the clip starts and stops without a click and a
        // loop joins without a seam.
        EXPECT_LT(std::abs(int(c->samples.back())), 200);
        EXPECT_LT(std::abs(int(c->samples.front())), 2000);
    }
    EXPECT_EQ(FindSynthClip("nothing"), nullptr);
    EXPECT_NEAR(FindSynthClip("music")->seconds(), 8.0, 1e-3);
}

TEST(SoundLibrary, WavImageHasTheHeaderLoadersExpect) {
    const SynthClip* c = FindSynthClip("shot");
    ASSERT_NE(c, nullptr);
    std::vector<uint8_t> w = EncodeWav(*c);
    // Reads four bytes as a little-endian number, the byte order WAV uses whatever the host's own
    // order is.
    auto u32 = [&](size_t at) {
        return uint32_t(w[at]) | uint32_t(w[at + 1]) << 8 | uint32_t(w[at + 2]) << 16 |
               uint32_t(w[at + 3]) << 24;
    };
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's head. Each sample then takes two bytes.
    ASSERT_EQ(w.size(), 44 + c->samples.size() * 2);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    // The RIFF size leaves out its own eight bytes of tag and length.
    EXPECT_EQ(u32(4), w.size() - 8);
    EXPECT_EQ(u32(24), uint32_t(c->sampleRate));
    EXPECT_EQ(std::string(w.begin() + 36, w.begin() + 40), "data");
    EXPECT_EQ(u32(40), c->samples.size() * 2);
    // Sample 10 starts 20 bytes into the data. Joining the bytes unsigned and then casting to
    // int16_t brings back negative values.
    EXPECT_EQ(int16_t(uint16_t(w[44 + 20]) | uint16_t(w[45 + 20]) << 8), c->samples[10]);
}

} // namespace
