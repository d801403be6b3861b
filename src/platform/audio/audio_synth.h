#pragma once
// The game's sounds, made by our own code at start-up: short effects from tones, sweeps and noise with
// envelopes, and a looping music phrase. Mono 16-bit samples; every clip is the same on every run.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SynthClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<int16_t> samples;
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

// Names of every clip: "click", "build_start", "build_complete", "upgrade_start", "upgrade_complete",
// "tower_sold", "new_wave", "wave_cleared", "lost_life", "player_won", "player_lost", "invalid_action",
// "perk_purchased", the weapons' "shot", "shot_cannon", "shot_laser", "shot_frost", "hit", "hit_shell", the
// creeps' "creep_destroyed" and "creep_arrived", and the music loops "music" (level) and "music_menu".
const std::vector<std::string>& SynthClipNames();
// The clip of that name, made on first use and kept; null when there is none.
const SynthClip* FindSynthClip(std::string_view name);
// A RIFF/WAVE file image of the clip (PCM, mono, 16 bit), for loaders that read files.
std::vector<uint8_t> EncodeWav(const SynthClip& clip);

} // namespace engine
