/*
 * Hands out voices for sounds and keeps their timing without producing sound. A source passes its
 * clip to the current device, which takes a voice from the pool and returns an index with a
 * serial; later calls compare that serial, so a handle to a reused voice does nothing. The silent
 * device, used until another is installed, works out from the clip's length when a voice falls
 * free.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_synth.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

AudioVoice VoicePool::Take(const std::function<bool(int)>& busy) {
    int chosen = -1;
    for (int i = 0; i < size(); ++i) {
        if (!busy(i)) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        // Every voice sounds: the one that started longest ago gives way.
        chosen = 0;
        for (int i = 1; i < size(); ++i) {
            if (slots_[size_t(i)].startedAt < slots_[size_t(chosen)].startedAt) {
                chosen = i;
            }
        }
    }
    Slot& s = slots_[size_t(chosen)];
    // Serials start at 1, which leaves 0 for the query in SilentAudioDevice::Play that asks about
    // a voice whatever sound it holds.
    s.serial = nextSerial_++;
    s.startedAt = ++tick_;
    return {chosen, s.serial};
}

// Relies on pool_ being declared before voices_, so its size is known here.
SilentAudioDevice::SilentAudioDevice(std::function<double()> now)
    : now_(std::move(now)), voices_(size_t(pool_.size())) {}

double SilentAudioDevice::Now() const {
    if (paused_) {
        return pausedAt_;
    }
    if (now_) {
        return now_();
    }
    Engine* e = Engine::Current();
    return e ? e->world().clock().realtimeSinceStartup() : 0.0;
}

AudioVoice SilentAudioDevice::Play(const std::string& clip, float volume, bool loop) {
    const SynthClip* c = FindSynthClip(clip);
    if (!c) {
        return {};
    }
    double now = Now();
    AudioVoice v = pool_.Take([&](int i) { return IsPlaying({i, 0}) || voices_[size_t(i)].loop; });
    // Overwrites the whole record, pan included, so SetPan has to follow Play.
    voices_[size_t(v.index)] = {now + c->seconds(), loop, clip, volume, 0};
    return v;
}

void SilentAudioDevice::SetPan(AudioVoice v, float pan) {
    if (pool_.Current(v)) {
        voices_[size_t(v.index)].pan = pan;
    }
}

bool SilentAudioDevice::IsPlaying(AudioVoice v) const {
    if (v.index < 0 || size_t(v.index) >= voices_.size()) {
        return false;
    }
    if (v.serial != 0 && !pool_.Current(v)) {
        return false;
    }
    const Voice& s = voices_[size_t(v.index)];
    return s.loop || Now() < s.endsAt;
}

void SilentAudioDevice::Stop(AudioVoice v) {
    if (pool_.Current(v)) {
        Voice& s = voices_[size_t(v.index)];
        s.endsAt = 0;
        s.loop = false;
    }
}

bool SilentAudioDevice::PlayMusic(const std::string& clip, float volume) {
    // An unknown clip leaves the current music as it is.
    if (!FindSynthClip(clip)) {
        return false;
    }
    music_ = clip;
    musicVolume_ = volume;
    return true;
}

void SilentAudioDevice::SetPaused(bool p) {
    if (p == paused_) {
        return;
    }
    if (p) {
        // Read before paused_ is set, because Now() returns pausedAt_ from then on.
        pausedAt_ = Now();
        paused_ = true;
    } else {
        // Paused time does not count: voices end that much later.
        paused_ = false;
        // Paused at 10 and resumed at 15, the shift is 5: a voice due to end at 12 now ends at 17,
        // and one that had ended stays ended.
        double shift = Now() - pausedAt_;
        for (Voice& v : voices_) {
            v.endsAt += shift;
        }
    }
}

namespace {
AudioDevice* g_device = nullptr;
}

void SetAudioDevice(AudioDevice* device) {
    g_device = device;
}

AudioDevice& Audio() {
    static SilentAudioDevice silent;
    return g_device ? *g_device : silent;
}

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("pan", pan);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
}

void AudioSource::Awake() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Play() {
    // Gives up the old voice first, so a source never holds two and playing again restarts the
    // clip.
    Stop();
    if (clip.empty()) {
        return;
    }
    voice_.v = Audio().Play(clip, volume, loop);
    if (!voice_.v.valid()) {
        LogWarning("AudioSource on \"", gameObject().Path(), "\": no clip \"", clip, "\"");
    } else if (pan != 0) {
        Audio().SetPan(voice_.v, pan);
    }
}

void AudioSource::Stop() {
    if (voice_.v.valid()) {
        Audio().Stop(voice_.v);
        voice_.v = {};
    }
}

bool AudioSource::isPlaying() const {
    return voice_.v.valid() && Audio().IsPlaying(voice_.v);
}

void RegisterAudioComponents(ComponentRegistry& r) {
    r.Register<AudioSource>();
}

} // namespace engine
