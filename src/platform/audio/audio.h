#pragma once
// Sound for game code: clips by name, a fixed pool of voices on the current audio device, and the
// AudioSource component. Without a sound backend the silent device keeps the same bookkeeping (a voice
// stays busy for its clip's length of real time), so pools of sources behave alike with and without sound.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene.h"

namespace engine {

// A voice as the device handed it out; it goes stale when the voice is taken for another sound.
struct AudioVoice {
    int index = -1;
    uint32_t serial = 0;
    bool valid() const { return index >= 0; }
};

class AudioDevice {
public:
    // Fixed number of one-shot voices; music plays beside them.
    static constexpr int kVoices = 24;
    virtual ~AudioDevice() = default;
    // Starts `clip` on a free voice, or on the voice that started longest ago when all are busy (cutting
    // it off). An unknown clip gives an invalid voice.
    virtual AudioVoice Play(const std::string& clip, float volume, bool loop) = 0;
    virtual bool IsPlaying(AudioVoice v) const = 0;
    virtual void Stop(AudioVoice v) = 0;
    virtual bool PlayMusic(const std::string& clip, float volume) = 0;
    virtual void StopMusic() = 0;
    // Stereo position of a sounding voice: -1 left, 0 centre, 1 right. Devices without stereo ignore it.
    virtual void SetPan(AudioVoice, float) {}
    virtual void SetMusicVolume(float) {}
    // Paused while the window is not focused; voices keep their place.
    virtual void SetPaused(bool paused) = 0;
    virtual bool paused() const = 0;
};

// The bookkeeping of a voice pool, shared by the devices: which voice a new sound takes.
class VoicePool {
public:
    explicit VoicePool(int voices = AudioDevice::kVoices) : slots_(size_t(voices)) {}
    // `busy(i)` tells whether voice i still sounds. Returns the voice to use and marks it started now.
    AudioVoice Take(const std::function<bool(int)>& busy);
    bool Current(AudioVoice v) const {
        return v.index >= 0 && size_t(v.index) < slots_.size() && slots_[size_t(v.index)].serial == v.serial;
    }
    int size() const { return int(slots_.size()); }

private:
    struct Slot {
        uint32_t serial = 0;
        uint64_t startedAt = 0;
    };
    std::vector<Slot> slots_;
    uint32_t nextSerial_ = 1;
    uint64_t tick_ = 0;
};

// No sound at all; voices end after their clip's length of the given clock (real time by default).
class SilentAudioDevice : public AudioDevice {
public:
    explicit SilentAudioDevice(std::function<double()> now = {});
    AudioVoice Play(const std::string& clip, float volume, bool loop) override;
    bool IsPlaying(AudioVoice v) const override;
    void Stop(AudioVoice v) override;
    bool PlayMusic(const std::string& clip, float volume) override;
    void StopMusic() override { music_.clear(); }
    void SetPan(AudioVoice v, float pan) override;
    void SetMusicVolume(float volume) override { musicVolume_ = volume; }
    void SetPaused(bool p) override;
    bool paused() const override { return paused_; }
    const std::string& music() const { return music_; }
    float musicVolume() const { return musicVolume_; }
    // What the last sound on voice `index` was started with.
    const std::string& clipOf(int index) const { return voices_[size_t(index)].clip; }
    float volumeOf(int index) const { return voices_[size_t(index)].volume; }
    float panOf(int index) const { return voices_[size_t(index)].pan; }

private:
    double Now() const;
    struct Voice {
        double endsAt = 0;
        bool loop = false;
        std::string clip;
        float volume = 1, pan = 0;
    };
    std::function<double()> now_;
    VoicePool pool_;
    std::vector<Voice> voices_;
    std::string music_;
    float musicVolume_ = 1;
    bool paused_ = false;
    double pausedAt_ = 0;
};

// The device sounds go to; the silent one until a backend installs another. The device must outlive
// its use; null restores the silent device.
void SetAudioDevice(AudioDevice* device);
AudioDevice& Audio();

// A sound source on an object: plays one clip at a time on a voice of the device.
class AudioSource : public Component {
    ZORV_COMPONENT(AudioSource)
public:
    std::string clip; // a clip name of the sound library (see audio_synth.h)
    float volume = 1;
    float pan = 0; // -1 left .. 1 right, taken when the clip starts
    bool loop = false;
    bool playOnAwake = false;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override { Stop(); }
    void Play();
    void Stop();
    bool isPlaying() const;

private:
    // A copied source starts silent: the voice belongs to the original.
    struct OwnVoice {
        AudioVoice v;
        OwnVoice() = default;
        OwnVoice(const OwnVoice&) {}
        OwnVoice& operator=(const OwnVoice&) { return *this; }
    };
    OwnVoice voice_;
};

void RegisterAudioComponents(ComponentRegistry& registry);

} // namespace engine
