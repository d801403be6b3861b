#pragma once
// The game's one-shot sounds from a fixed pool of sources, the named event cues, the scene's music, and the
// player's volume and mute settings (kept in the preference store).
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace ZORV {

class AudioManager : public engine::Component {
    ZORV_COMPONENT(AudioManager)
public:
    static constexpr int kSourceCount = 20;
    // Below this time scale the game counts as stopped: nothing plays (a paused game runs at 0.01).
    static constexpr double kSilentBelowTimeScale = 0.1;
    // Preference keys; volumes in percent.
    static constexpr const char* kSoundVolumeKey = "sound_volume";
    static constexpr const char* kMusicVolumeKey = "music_volume";
    static constexpr const char* kMutedKey = "sound_muted";
    static constexpr int kDefaultSoundVolume = 80;
    static constexpr int kDefaultMusicVolume = 70;
    // Shots and hits come by the dozen a second in a battle; each is softer than an event cue.
    static constexpr float kUnitSoundGain = 0.55f;

    std::vector<engine::Ref<engine::AudioSource>> audioSourceList;
    static inline engine::Singleton<AudioManager> instance;

    // Event clips, set in the scene; an empty one is silent.
    std::string playerWon, playerLost, lostLife, newWave, waveCleared, buildStart, buildComplete,
        upgradeStart, upgradeComplete, towerSold, perkPurchased, invalidAction, uiClick;
    // The loop played while this scene runs; empty for none.
    std::string music;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A unit's or projectile's own clip at a world point; it pans with the point's place on the screen.
    static void PlaySound(const std::string& clip, engine::Vec3 pos);
    static void OnPlayerWon();
    static void OnPlayerLost();
    static void OnLostLife();
    static void OnNewWave();
    static void OnWaveCleared();
    static void OnBuildStart();
    static void OnBuildComplete();
    static void OnUpgradeStart();
    static void OnUpgradeComplete();
    static void OnTowerSold();
    static void OnPerkPurchased();
    static void OnInvalidAction();
    static void OnUIClick();
    // A cue by its field name ("newWave", "towerSold", ...); false when no cue has that name.
    static bool PlayCue(const std::string& name);

    // Settings of the player, read from and written to the preference store of the running engine.
    static float GetSoundVolume();
    static float GetMusicVolume();
    static bool IsMuted();
    static void SetSoundVolume(float volume); // 0..1
    static void SetMusicVolume(float volume); // 0..1
    static void SetMuted(bool muted);

    // Stereo position of a world point: the main camera's view from left (-1) to right (1); 0 without a
    // camera or behind it.
    static float PanOf(engine::Vec3 pos);

    // The source the next sound takes: the first one not playing, or the first of all.
    engine::AudioSource* NextSource() const;

private:
    void Play(const std::string& clip, engine::Vec3 pos, bool positional);
    void StartMusic();
    static void PlayEvent(std::string AudioManager::*clip);
    bool startedMusic_ = false;
    int gameOverToken_ = 0;
};

} // namespace ZORV
