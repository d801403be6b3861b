/*
 * Plays sounds through a fixed pool of child sources, runs one music track, and keeps volume and
 * mute as whole numbers in the preference store. The static entry points look up the claimed
 * instance and stay silent without it; they lead to Play, which decides whether a sound is heard
 * and picks a source. Awake has to claim the instance and fill the pool before a sound can play;
 * Start then begins the music. startedMusic_ records whether this component's music is on, and the
 * game-over handler, SetMuted and OnDestroy go by it.
 */
#include "presentation/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "core/zorv.h"
#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/services/prefs.h"

namespace ZORV {

using engine::AudioSource;

namespace {

// Settings live in the running engine's store; without one (bare tests) the defaults hold.
engine::Prefs* Store() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->prefs() : nullptr;
}

int ReadPercent(const char* key, int def) {
    engine::Prefs* p = Store();
    return std::clamp(p ? p->GetInt(key, def) : def, 0, 100);
}

void WritePercent(const char* key, float v) {
    if (engine::Prefs* p = Store()) {
        // Rounds to the nearest percent: 0.456 is stored as 46 and reads back as 0.46.
        p->SetInt(key, int(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)));
    }
}

struct Cue {
    const char* name;
    std::string AudioManager::*clip;
};

// One table drives both VisitFields and PlayCue, so a new clip needs a row here to be visited and
// to be found by name. A changed string is no longer found by callers that pass the old one.
const Cue kCues[] = {
    {"playerWon", &AudioManager::playerWon},
    {"playerLost", &AudioManager::playerLost},
    {"lostLife", &AudioManager::lostLife},
    {"newWave", &AudioManager::newWave},
    {"waveCleared", &AudioManager::waveCleared},
    {"buildStart", &AudioManager::buildStart},
    {"buildComplete", &AudioManager::buildComplete},
    {"upgradeStart", &AudioManager::upgradeStart},
    {"upgradeComplete", &AudioManager::upgradeComplete},
    {"towerSold", &AudioManager::towerSold},
    {"perkPurchased", &AudioManager::perkPurchased},
    {"invalidAction", &AudioManager::invalidAction},
    {"uiClick", &AudioManager::uiClick},
};

} // namespace

void AudioManager::VisitFields(engine::FieldVisitor& v) {
    for (const Cue& c : kCues) {
        v.Field(c.name, this->*c.clip);
    }
    v.Field("music", music);
}

void AudioManager::Awake() {
    gameObject().SetViewOnly(true);
    // A second manager fails the claim and stops here, without sources or a subscription; Start
    // and OnDestroy test for the same case.
    if (!instance.Claim(this)) {
        return;
    }
    engine::World* w = engine::World::Current();
    if (!w) {
        return;
    }
    audioSourceList.clear();
    for (int i = 1; i <= kSourceCount; ++i) {
        engine::GameObject* o = w->CreateObject("AudioSource" + std::to_string(i), &gameObject());
        o->transform().SetPosition(transform().position());
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = false;
        s->volume = 1;
        audioSourceList.emplace_back(s);
    }
    gameOverToken_ = ZORV::onGameOverE.Subscribe([](bool) {
        // The level's loop gives way to the result's jingle.
        if (AudioManager* m = instance.get(); m && m->startedMusic_) {
            engine::Audio().StopMusic();
            m->startedMusic_ = false;
        }
    });
}

void AudioManager::Start() {
    if (instance.get() != this) {
        return;
    }
    engine::Time::SetTargetFrameRate(60);
    StartMusic();
}

void AudioManager::OnDestroy() {
    // Only the holder undoes what Awake and Start set up; a rejected duplicate must not stop the
    // holder's music or release its claim.
    if (instance.get() != this) {
        return;
    }
    ZORV::onGameOverE.Unsubscribe(gameOverToken_);
    if (startedMusic_) {
        engine::Audio().StopMusic();
    }
    instance.Release(this);
}

void AudioManager::StartMusic() {
    // Returning here leaves startedMusic_ false, which is what lets SetMuted(false) start the
    // track later.
    if (music.empty() || IsMuted()) {
        return;
    }
    startedMusic_ = engine::Audio().PlayMusic(music, GetMusicVolume());
}

// Sources whose reference has gone are skipped. With all of them busy the first live one is
// returned, so the newest sound replaces the one playing there; null comes back only when no live
// source is left.
AudioSource* AudioManager::NextSource() const {
    AudioSource* first = nullptr;
    for (const auto& r : audioSourceList) {
        AudioSource* s = r.get();
        if (!s) {
            continue;
        }
        if (!first) {
            first = s;
        }
        if (!s->isPlaying()) {
            return s;
        }
    }
    return first;
}

float AudioManager::PanOf(engine::Vec3 pos) {
    // The camera search walks the scene; a busy battle plays many sounds a step, so the answer is kept
    // while it stays the active main camera.
    static engine::Ref<engine::Camera> listener;
    engine::Camera* cam = listener.get();
    if (!cam || !cam->isActiveAndEnabled() || !cam->isMain) {
        cam = engine::Camera::main();
        listener = engine::Ref<engine::Camera>(cam);
    }
    if (!cam) {
        return 0;
    }
    engine::Vec3 vp = cam->WorldToViewportPoint(pos);
    // A point level with or behind the camera, or a result that is not finite, gets the centre.
    // Otherwise x 0.5 is the middle: 0.75 gives 0.5 * 0.8 = 0.4, and 1.5, off the right edge, is
    // held at 0.8.
    if (vp.z <= 0 || !std::isfinite(vp.x)) {
        return 0;
    }
    // Never fully to one side: a sound at the screen's edge is still heard in both ears.
    return std::clamp(vp.x * 2 - 1, -1.0f, 1.0f) * 0.8f;
}

void AudioManager::Play(const std::string& clip, engine::Vec3 pos, bool positional) {
    if (clip.empty() || engine::Time::timeScale() < kSilentBelowTimeScale || IsMuted()) {
        return;
    }
    AudioSource* s = NextSource();
    if (!s) {
        return;
    }
    s->Stop();
    s->transform().SetPosition(pos);
    s->clip = clip;
    // At the default 80 percent an event cue plays at 0.8 and a unit sound at 0.8 * 0.55 = 0.44.
    // The setting is read per sound, so a change reaches the next sound, not those already
    // playing.
    s->volume = GetSoundVolume() * (positional ? kUnitSoundGain : 1.f);
    s->pan = positional ? PanOf(pos) : 0;
    s->Play();
}

void AudioManager::PlaySound(const std::string& clip, engine::Vec3 pos) {
    if (AudioManager* m = instance.get()) {
        m->Play(clip, pos, true);
    }
}

void AudioManager::PlayEvent(std::string AudioManager::*clip) {
    if (AudioManager* m = instance.get()) {
        m->Play(m->*clip, {}, false);
    }
}

// True means the name is known, not that a sound was heard: the clip may be empty, the game muted
// or no manager present.
bool AudioManager::PlayCue(const std::string& name) {
    for (const Cue& c : kCues) {
        if (name == c.name) {
            PlayEvent(c.clip);
            return true;
        }
    }
    return false;
}

void AudioManager::OnPlayerWon() { PlayEvent(&AudioManager::playerWon); }
void AudioManager::OnPlayerLost() { PlayEvent(&AudioManager::playerLost); }
void AudioManager::OnLostLife() { PlayEvent(&AudioManager::lostLife); }
void AudioManager::OnNewWave() { PlayEvent(&AudioManager::newWave); }
void AudioManager::OnWaveCleared() { PlayEvent(&AudioManager::waveCleared); }
void AudioManager::OnBuildStart() { PlayEvent(&AudioManager::buildStart); }
void AudioManager::OnBuildComplete() { PlayEvent(&AudioManager::buildComplete); }
void AudioManager::OnUpgradeStart() { PlayEvent(&AudioManager::upgradeStart); }
void AudioManager::OnUpgradeComplete() { PlayEvent(&AudioManager::upgradeComplete); }
void AudioManager::OnTowerSold() { PlayEvent(&AudioManager::towerSold); }
void AudioManager::OnPerkPurchased() { PlayEvent(&AudioManager::perkPurchased); }
void AudioManager::OnInvalidAction() { PlayEvent(&AudioManager::invalidAction); }
void AudioManager::OnUIClick() { PlayEvent(&AudioManager::uiClick); }

float AudioManager::GetSoundVolume() { return float(ReadPercent(kSoundVolumeKey, kDefaultSoundVolume)) / 100; }
float AudioManager::GetMusicVolume() { return float(ReadPercent(kMusicVolumeKey, kDefaultMusicVolume)) / 100; }

bool AudioManager::IsMuted() {
    engine::Prefs* p = Store();
    return p && p->GetInt(kMutedKey, 0) != 0;
}

void AudioManager::SetSoundVolume(float volume) { WritePercent(kSoundVolumeKey, volume); }

void AudioManager::SetMusicVolume(float volume) {
    WritePercent(kMusicVolumeKey, volume);
    // Reads the setting back so that the playing track gets the same clamped, rounded value a
    // later StartMusic would use.
    engine::Audio().SetMusicVolume(GetMusicVolume());
}

void AudioManager::SetMuted(bool muted) {
    // The store is written first because StartMusic below asks IsMuted; with the old value still
    // there an unmute would start nothing.
    if (engine::Prefs* p = Store()) {
        p->SetInt(kMutedKey, muted ? 1 : 0);
    }
    AudioManager* m = instance.get();
    if (muted) {
        if (m) {
            for (const auto& r : m->audioSourceList) {
                if (AudioSource* s = r.get()) {
                    s->Stop();
                }
            }
        }
        engine::Audio().StopMusic();
        if (m) {
            m->startedMusic_ = false;
        }
    } else if (m && !m->startedMusic_) {
        m->StartMusic();
    }
}

} // namespace ZORV
