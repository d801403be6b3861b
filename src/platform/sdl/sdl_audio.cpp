#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/audio/audio_synth.h"
#include "platform/engine/log.h"

namespace engine {

struct SdlAudioDevice::Impl {
    std::map<std::string, Mix_Chunk*> chunks;
    std::vector<std::vector<uint8_t>> wavs; // music data must outlive the music
    Mix_Music* music = nullptr;
    std::string musicName;

    Mix_Chunk* Chunk(const std::string& name) {
        auto it = chunks.find(name);
        if (it != chunks.end()) {
            return it->second;
        }
        Mix_Chunk* c = nullptr;
        if (const SynthClip* clip = FindSynthClip(name)) {
            std::vector<uint8_t> wav = EncodeWav(*clip);
            // The mixer converts the file to the device's format and keeps its own copy.
            c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
            if (!c) {
                LogWarning("audio: clip \"", name, "\" cannot be loaded: ", Mix_GetError());
            }
        }
        chunks[name] = c;
        return c;
    }
};

SdlAudioDevice::SdlAudioDevice() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogInfo("audio: no sound device (", SDL_GetError(), "); playing silently");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        LogInfo("audio: no sound device (", Mix_GetError(), "); playing silently");
        // The subsystem stays up: shutting it down waits about a tenth of a second for its device watcher,
        // on the way to the first frame. It holds no device, and the process's end releases it.
        return nullptr;
    }
    Mix_AllocateChannels(kVoices);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice());
}

SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (impl_->music) {
        Mix_FreeMusic(impl_->music);
    }
    for (auto& [n, c] : impl_->chunks) {
        if (c) {
            Mix_FreeChunk(c);
        }
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioVoice SdlAudioDevice::Play(const std::string& clip, float volume, bool loop) {
    Mix_Chunk* c = impl_->Chunk(clip);
    if (!c) {
        return {};
    }
    AudioVoice v = pool_.Take([](int ch) { return Mix_Playing(ch) != 0; });
    Mix_HaltChannel(v.index);
    // The channel's pan belongs to the sound before; full both sides takes the panning effect off.
    Mix_SetPanning(v.index, 255, 255);
    Mix_Volume(v.index, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (Mix_PlayChannel(v.index, c, loop ? -1 : 0) < 0) {
        return {};
    }
    if (paused_) {
        Mix_Pause(v.index);
    }
    return v;
}

bool SdlAudioDevice::IsPlaying(AudioVoice v) const {
    return pool_.Current(v) && Mix_Playing(v.index) != 0;
}

void SdlAudioDevice::Stop(AudioVoice v) {
    if (pool_.Current(v)) {
        Mix_HaltChannel(v.index);
    }
}

void SdlAudioDevice::SetPan(AudioVoice v, float pan) {
    if (!pool_.Current(v)) {
        return;
    }
    // The side away from the sound falls off, the near side stays full.
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto level = [](float x) { return Uint8(std::lround(255 * std::clamp(x, 0.0f, 1.0f))); };
    Mix_SetPanning(v.index, level(1 - pan), level(1 + pan));
}

void SdlAudioDevice::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(int(musicVolume_ * MIX_MAX_VOLUME));
}

bool SdlAudioDevice::PlayMusic(const std::string& clip, float volume) {
    const SynthClip* c = FindSynthClip(clip);
    if (!c) {
        return false;
    }
    StopMusic();
    impl_->wavs.push_back(EncodeWav(*c));
    auto& wav = impl_->wavs.back();
    impl_->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!impl_->music) {
        LogWarning("audio: music \"", clip, "\" cannot be loaded: ", Mix_GetError());
        return false;
    }
    Mix_PlayMusic(impl_->music, -1);
    SetMusicVolume(volume);
    if (paused_) {
        Mix_PauseMusic();
    }
    return true;
}

void SdlAudioDevice::StopMusic() {
    Mix_HaltMusic();
    if (impl_->music) {
        Mix_FreeMusic(impl_->music);
        impl_->music = nullptr;
    }
    impl_->wavs.clear();
}

void SdlAudioDevice::SetPaused(bool p) {
    paused_ = p;
    if (p) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

} // namespace engine
