#pragma once
// The audio device on SDL2_mixer: the clips of the sound library loaded once as mixer chunks, a fixed pool
// of mixer channels as voices, and the music loop on the mixer's music stream. Internal to the SDL backend.
#include <memory>
#include <string>

#include "platform/audio/audio.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    // Null when no audio device can be opened (the reason is logged once).
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    AudioVoice Play(const std::string& clip, float volume, bool loop) override;
    bool IsPlaying(AudioVoice v) const override;
    void Stop(AudioVoice v) override;
    bool PlayMusic(const std::string& clip, float volume) override;
    void StopMusic() override;
    void SetPan(AudioVoice v, float pan) override;
    void SetMusicVolume(float volume) override;
    void SetPaused(bool paused) override;
    bool paused() const override { return paused_; }

private:
    SdlAudioDevice();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    VoicePool pool_;
    bool paused_ = false;
    float musicVolume_ = 1;
};

} // namespace engine
