/*
 * Builds the game's sounds from formulas instead of loading recordings. FindSynthClip looks a name
 * up in a cache and on first use has MakeClip build it; Make and MakeMusic let Render add each
 * note to a mix of doubles, then turn the mix into 16-bit samples. A name that yields no samples
 * counts as unknown. Cached clips are kept until the program ends, so callers may hold the
 * pointers. EncodeWav packs a clip as a mono WAV file in memory.
 */
#include "platform/audio/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/engine/math.h"

namespace engine {

namespace {

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Noise };

// One voice of a clip: a tone gliding from f0 to f1 with a short attack and an exponential decay.
struct Note {
    double start, length; // seconds
    double f0, f1;        // Hz
    Wave wave;
    double volume;
    double decay = 6; // per second; higher dies faster
};

// Adds one note to the mix, lengthening it where needed. Notes that overlap simply sum, and the
// limit to -1..1 is applied later, when the samples are made.
void Render(std::vector<double>& mix, const Note& n) {
    size_t first = size_t(n.start * kRate);
    size_t count = size_t(n.length * kRate);
    if (mix.size() < first + count) {
        mix.resize(first + count, 0.0);
    }
    double phase = 0;
    // The seed is the same for each note, so a clip comes out identical every time it is rendered.
    uint32_t noise = 0x9E3779B9u;
    // Five milliseconds, or a quarter of the note when it is shorter than 20 ms, so the attack
    // cannot fill a very short note.
    double attack = std::min(0.005, n.length * 0.25);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double f = n.f0 + (n.f1 - n.f0) * (t / n.length);
        // Phase is summed step by step rather than computed as f * t, which would bend the pitch
        // wrongly during a glide. It counts cycles, and the next line keeps it within 0..1.
        phase += f / kRate;
        phase -= std::floor(phase);
        double s = 0;
        switch (n.wave) {
        case Wave::Sine:
            s = std::sin(2 * kPi * phase);
            break;
        case Wave::Square:
            // Swings to 0.6 only, while sine and triangle reach 1, so equal volumes give a square
            // wave a lower peak.
            s = phase < 0.5 ? 0.6 : -0.6;
            break;
        case Wave::Triangle:
            // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1, then it climbs back.
            s = 4 * std::fabs(phase - 0.5) - 1;
            break;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            // Uses the upper 24 bits, as the low bits of such a generator repeat quickly. They map
            // to -1 up to just below 1: 0 gives -1 and 8388608 gives 0.
            s = double(noise >> 8) / double(1u << 24) * 2 - 1;
            break;
        }
        // Attack, decay, and a fade over the last 10 ms so every note ends at silence (no clicks).
        double env = t < attack ? t / attack : std::exp(-n.decay * (t - attack));
        // Stays above 1, and so is clamped to no effect, until the last 10 ms. With 5 ms left it
        // is 0.5.
        double tail = (n.length - t) / 0.01;
        env *= std::clamp(tail, 0.0, 1.0);
        mix[first + i] += s * env * n.volume;
    }
}

// The clip ends with its latest note: build_complete has one starting at 0.18 s for 0.22 s, so it
// lasts 0.4 s.
SynthClip Make(std::string name, std::initializer_list<Note> notes, double minLength = 0) {
    std::vector<double> mix(size_t(minLength * kRate), 0.0);
    for (const Note& n : notes) {
        Render(mix, n);
    }
    SynthClip c;
    c.name = std::move(name);
    c.sampleRate = kRate;
    c.samples.reserve(mix.size());
    for (double v : mix) {
        // Loud overlaps are cut off at full scale instead of wrapping round. Full scale is 32000,
        // inside the 32767 that int16_t can hold.
        c.samples.push_back(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000)));
    }
    return c;
}

// Note 69 is 440 Hz and twelve notes make an octave, so 45 gives 440 / 4 = 110 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Eight seconds, four bars of four beats: a bass on the beat, a tune on the off-beats and a soft hat, all
// ending inside the loop so that it repeats without a seam.
struct Phrase {
    // One note number per bar, struck again on each of its four beats.
    int bass[4];
    // One note number per beat, in playing order, sounded half a beat late.
    int tune[16];
    Wave lead;
    double beat; // seconds
    double hat;  // volume of the hat; 0 for none
};

SynthClip MakeMusic(std::string name, const Phrase& p) {
    // 176400 samples. Sixteen beats of 0.5 s fill this exactly; another beat length would leave
    // silence at the end or lose notes to the resize below.
    std::vector<double> mix(size_t(8.0 * kRate), 0.0);
    for (int bar = 0; bar < 4; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            double t = (bar * 4 + beat) * p.beat;
            Render(mix, {t, p.beat * 0.9, Midi(p.bass[bar]), Midi(p.bass[bar]), Wave::Triangle, 0.35, 4});
            if (p.hat > 0) {
                Render(mix, {t + p.beat / 2, 0.05, 8000, 6000, Wave::Noise, p.hat, 60});
            }
            int k = bar * 4 + beat;
            // The last tune note starts at 7.5 + 0.25 = 7.75 s and lasts 0.24 s, so it is over at
            // 7.99 s, just inside the loop.
            Render(mix, {t + p.beat / 2, p.beat * 0.48, Midi(p.tune[k]), Midi(p.tune[k]), p.lead, 0.12, 7});
        }
    }
    // Holds the loop to exactly eight seconds even if a note has lengthened the mix.
    mix.resize(size_t(8.0 * kRate));
    SynthClip c;
    c.name = std::move(name);
    c.sampleRate = kRate;
    for (double v : mix) {
        c.samples.push_back(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000)));
    }
    return c;
}

// The level's loop at 120 beats a minute (A, F, G, E), and the menu's calmer one in C with a sine lead
// and no hat, so the two places never sound alike.
const Phrase kLevelPhrase = {{45, 41, 43, 40},
                             {69, 72, 74, 76, 74, 72, 69, 67, 65, 69, 72, 74, 72, 71, 67, 64},
                             Wave::Square,
                             0.5,
                             0.05};
const Phrase kMenuPhrase = {{48, 45, 41, 43},
                            {72, 76, 79, 76, 72, 69, 72, 76, 77, 76, 72, 69, 71, 74, 79, 74},
                            Wave::Sine,
                            0.5,
                            0};

// Each note lists start, length, first and last frequency, wave, volume and decay. A new name also
// has to go into SynthClipNames, which is kept by hand.
SynthClip MakeClip(std::string_view name) {
    using W = Wave;
    std::string n(name);
    if (name == "click") {
        return Make(n, {{0, 0.04, 1800, 1200, W::Sine, 0.5, 40}});
    }
    if (name == "build_start") {
        // The second tone starts at the 500 Hz where the first one ends, 20 ms before it is over,
        // so the two join into one rise.
        return Make(n,
                    {{0, 0.12, 300, 500, W::Triangle, 0.5, 10}, {0.1, 0.12, 500, 700, W::Triangle, 0.4, 10}});
    }
    if (name == "build_complete") {
        return Make(n, {{0, 0.1, Midi(72), Midi(72), W::Sine, 0.5, 8},
                        {0.09, 0.1, Midi(76), Midi(76), W::Sine, 0.5, 8},
                        {0.18, 0.22, Midi(79), Midi(79), W::Sine, 0.5, 6}});
    }
    if (name == "upgrade_start") {
        return Make(n, {{0, 0.2, 400, 900, W::Square, 0.25, 8}});
    }
    if (name == "upgrade_complete") {
        return Make(n, {{0, 0.1, Midi(76), Midi(76), W::Square, 0.3, 8},
                        {0.1, 0.3, Midi(83), Midi(83), W::Square, 0.3, 5}});
    }
    if (name == "tower_sold") {
        return Make(n, {{0, 0.08, Midi(84), Midi(84), W::Sine, 0.5, 10},
                        {0.08, 0.2, Midi(88), Midi(88), W::Sine, 0.5, 8}});
    }
    if (name == "new_wave") {
        // The tones stand at 2:3 and both double over the same 0.4 s, so the interval holds while
        // the pitch climbs.
        return Make(n, {{0, 0.4, 110, 220, W::Square, 0.3, 3}, {0, 0.4, 165, 330, W::Triangle, 0.3, 3}});
    }
    if (name == "wave_cleared") {
        // Three rising notes inside the 0.4 s every event keeps to, so it never blurs into the next one.
        return Make(n, {{0, 0.12, Midi(67), Midi(67), W::Triangle, 0.5, 6},
                        {0.12, 0.12, Midi(71), Midi(71), W::Triangle, 0.5, 6},
                        {0.24, 0.16, Midi(74), Midi(74), W::Triangle, 0.5, 5}});
    }
    if (name == "lost_life") {
        return Make(n, {{0, 0.4, 300, 80, W::Square, 0.4, 4}, {0, 0.25, 2000, 500, W::Noise, 0.2, 12}});
    }
    if (name == "player_won") {
        return Make(n, {{0, 0.2, Midi(72), Midi(72), W::Square, 0.3, 4},
                        {0.2, 0.2, Midi(76), Midi(76), W::Square, 0.3, 4},
                        {0.4, 0.2, Midi(79), Midi(79), W::Square, 0.3, 4},
                        {0.6, 0.7, Midi(84), Midi(84), W::Square, 0.3, 2}});
    }
    if (name == "player_lost") {
        // Each note sags as it sounds, the last by three semitones, and each starts lower than the
        // one before.
        return Make(n, {{0, 0.35, Midi(67), Midi(66), W::Triangle, 0.5, 3},
                        {0.35, 0.35, Midi(63), Midi(62), W::Triangle, 0.5, 3},
                        {0.7, 0.8, Midi(58), Midi(55), W::Triangle, 0.5, 2}});
    }
    if (name == "invalid_action") {
        // Two low buzzes with a 30 ms gap between them, from 0.09 to 0.12 s.
        return Make(n, {{0, 0.09, 180, 170, W::Square, 0.35, 5}, {0.12, 0.12, 150, 140, W::Square, 0.35, 5}});
    }
    if (name == "perk_purchased") {
        return Make(n, {{0, 0.3, 600, 1400, W::Sine, 0.4, 5}, {0.05, 0.3, 900, 2100, W::Sine, 0.2, 5}});
    }
    if (name == "shot") {
        return Make(n, {{0, 0.12, 900, 200, W::Square, 0.25, 20}, {0, 0.08, 3000, 1000, W::Noise, 0.15, 30}});
    }
    if (name == "hit") {
        return Make(n, {{0, 0.1, 1500, 300, W::Noise, 0.3, 25}});
    }
    // Weapons differ by body: a dry tick for guns, a low boom for cannons, a bright zap for lasers,
    // a soft airy hiss for frost.
    if (name == "shot_cannon") {
        return Make(n, {{0, 0.25, 160, 45, W::Sine, 0.6, 10}, {0, 0.12, 1200, 300, W::Noise, 0.3, 25}});
    }
    if (name == "shot_laser") {
        // The two tones lie 10 Hz apart at the start and 5 Hz at the end, so they beat against
        // each other.
        return Make(n, {{0, 0.15, 2400, 900, W::Sine, 0.35, 12}, {0, 0.15, 2410, 905, W::Square, 0.12, 12}});
    }
    if (name == "shot_frost") {
        return Make(n, {{0, 0.22, 6000, 3000, W::Noise, 0.22, 8}, {0, 0.22, Midi(96), Midi(91), W::Sine, 0.2, 9}});
    }
    if (name == "hit_shell") {
        return Make(n, {{0, 0.3, 700, 60, W::Noise, 0.5, 9}, {0, 0.2, 90, 40, W::Sine, 0.5, 12}});
    }
    if (name == "creep_destroyed") {
        return Make(n, {{0, 0.18, 500, 120, W::Triangle, 0.45, 12}, {0.02, 0.16, 2500, 400, W::Noise, 0.2, 18}});
    }
    if (name == "creep_arrived") {
        // Two notes a semitone apart sound together and clash on purpose of pitch alone, at about
        // 165 and 175 Hz.
        return Make(n, {{0, 0.3, Midi(52), Midi(52), W::Square, 0.3, 6}, {0, 0.3, Midi(53), Midi(53), W::Square, 0.3, 6}});
    }
    if (name == "music") {
        return MakeMusic(n, kLevelPhrase);
    }
    if (name == "music_menu") {
        return MakeMusic(n, kMenuPhrase);
    }
    // An empty clip is how FindSynthClip recognises an unknown name.
    return {};
}

} // namespace

const std::vector<std::string>& SynthClipNames() {
    static const std::vector<std::string> names = {
        "click",       "build_start",    "build_complete", "upgrade_start", "upgrade_complete",
        "tower_sold",  "new_wave",       "wave_cleared",   "lost_life",     "player_won",
        "player_lost", "invalid_action", "perk_purchased", "shot",          "hit",
        "shot_cannon", "shot_laser",     "shot_frost",     "hit_shell",     "creep_destroyed",
        "creep_arrived", "music",        "music_menu"};
    return names;
}

const SynthClip* FindSynthClip(std::string_view name) {
    static std::mutex lock;
    // Clips sit behind unique_ptr and no entry is removed, so a returned pointer stays good as the
    // map grows. std::less<> lets find take the string_view without building a string.
    static std::map<std::string, std::unique_ptr<SynthClip>, std::less<>> made;
    // Held while a clip is rendered too, so two threads asking for the same name cannot both build
    // it; the second waits.
    std::lock_guard<std::mutex> g(lock);
    auto it = made.find(name);
    if (it == made.end()) {
        SynthClip c = MakeClip(name);
        std::unique_ptr<SynthClip> p;
        if (!c.samples.empty()) {
            p = std::make_unique<SynthClip>(std::move(c));
        }
        // Unknown names are stored as null, so asking again costs only a lookup.
        it = made.emplace(std::string(name), std::move(p)).first;
    }
    return it->second.get();
}

// Writes a 44-byte header and then the samples, low byte first whatever the machine's own byte
// order. The sample bytes plus 36 must fit in 32 bits.
std::vector<uint8_t> EncodeWav(const SynthClip& clip) {
    std::vector<uint8_t> out;
    out.reserve(44 + clip.samples.size() * 2);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(t[i]));
        }
    };
    uint32_t data = uint32_t(clip.samples.size() * 2);
    tag("RIFF");
    // The size of all that follows this field. For 11025 samples, data is 22050, this field 22086
    // and the whole file 22094 bytes.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    // Length of the format block: the six fields up to the data tag take 2 + 2 + 4 + 4 + 2 + 2
    // bytes.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(uint32_t(clip.sampleRate));
    // Bytes per second, then bytes per sample frame and bits per sample; all three follow from one
    // 16-bit channel and must change together.
    u32(uint32_t(clip.sampleRate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (int16_t s : clip.samples) {
        u16(uint16_t(s));
    }
    return out;
}

} // namespace engine
