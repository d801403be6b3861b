// Every sound of the game is told apart by ear: no two clips share both their spectrum and their shape in
// time. Each clip is reduced to a spectrum (energy in log-spaced bands, averaged over the clip), an
// envelope (loudness over its own length) and a pitch line (where the energy sits, band-wise, in each
// eighth of the clip: a rising sweep and a falling one differ there); two clips count as clearly different when the two together,
// with the length, are far apart. A three per cent pitch bend of a clip must count as the same sound, so
// the bar is not set loose enough to let near-copies through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_synth.h"

namespace {

constexpr int kBands = 32, kEnvelopeBins = 16, kFrame = 256, kPitchBins = 8;
constexpr double kPi = 3.14159265358979323846;

struct Print {
    std::string name;
    std::vector<double> spectrum; // unit length, log energy per band
    std::vector<double> envelope; // sums to 1
    std::vector<double> pitch;    // mean band, 0 to 1, per eighth of the clip
    double seconds = 0;
};

Print Fingerprint(const std::string& name, const std::vector<float>& x, int rate) {
    Print p{name, std::vector<double>(kBands, 0), std::vector<double>(kEnvelopeBins, 0),
            std::vector<double>(kPitchBins, 0), double(x.size()) / rate};
    std::vector<double> weight(kPitchBins, 0);
    const size_t frames = x.size() / kFrame;
    // Band centres from 60 Hz to 9 kHz, a DFT bin at each over short frames.
    std::vector<double> freq(kBands);
    for (int b = 0; b < kBands; ++b) {
        freq[size_t(b)] = 60 * std::pow(9000.0 / 60, double(b) / (kBands - 1));
    }
    for (size_t start = 0; start + kFrame <= x.size(); start += kFrame) {
        for (int b = 0; b < kBands; ++b) {
            double re = 0, im = 0;
            const double w = 2 * kPi * freq[size_t(b)] / rate;
            for (int i = 0; i < kFrame; ++i) {
                // A Hann window keeps one band's tone out of its neighbours.
                const double s = x[start + size_t(i)] * (0.5 - 0.5 * std::cos(2 * kPi * i / (kFrame - 1)));
                re += s * std::cos(w * i);
                im -= s * std::sin(w * i);
            }
            const double e = re * re + im * im;
            p.spectrum[size_t(b)] += e;
            const size_t seg = std::min(size_t(kPitchBins - 1), (start / kFrame) * kPitchBins / std::max<size_t>(frames, 1));
            p.pitch[seg] += e * b / (kBands - 1);
            weight[seg] += e;
        }
    }
    for (int s = 0; s < kPitchBins; ++s) {
        // A silent eighth takes the pitch of the one before, so a pause is not read as a leap.
        p.pitch[size_t(s)] = weight[size_t(s)] > 1e-9 ? p.pitch[size_t(s)] / weight[size_t(s)]
                             : s > 0                  ? p.pitch[size_t(s) - 1]
                                                      : 0;
    }
    double norm = 0;
    for (double& e : p.spectrum) {
        e = std::log1p(e * 1e3);
        norm += e * e;
    }
    for (double& e : p.spectrum) {
        e /= std::sqrt(std::max(norm, 1e-12));
    }
    double total = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const size_t bin = std::min(size_t(kEnvelopeBins - 1), i * kEnvelopeBins / x.size());
        p.envelope[bin] += x[i] * x[i];
        total += x[i] * x[i];
    }
    for (double& e : p.envelope) {
        e /= std::max(total, 1e-12);
    }
    return p;
}

std::vector<float> Samples(const engine::SynthClip& c) {
    std::vector<float> x(c.samples.size());
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = c.samples[i] / 32768.f;
    }
    return x;
}

// 0 for the same sound; about 1 and more for sounds nobody would mix up.
double Distance(const Print& a, const Print& b) {
    double dot = 0, env = 0, pitch = 0;
    for (int i = 0; i < kPitchBins; ++i) {
        pitch += std::fabs(a.pitch[size_t(i)] - b.pitch[size_t(i)]) / kPitchBins;
    }
    for (int i = 0; i < kBands; ++i) {
        dot += a.spectrum[size_t(i)] * b.spectrum[size_t(i)];
    }
    for (int i = 0; i < kEnvelopeBins; ++i) {
        env += std::fabs(a.envelope[size_t(i)] - b.envelope[size_t(i)]);
    }
    return 20 * (1 - dot) + env + 4 * pitch + std::fabs(std::log(a.seconds / b.seconds));
}

constexpr double kClearlyDifferent = 0.35;

std::vector<Print> EventPrints() {
    std::vector<Print> out;
    for (const std::string& n : engine::SynthClipNames()) {
        if (n.rfind("music", 0) == 0) {
            continue; // the loops are heard alone, under everything else
        }
        const engine::SynthClip* c = engine::FindSynthClip(n);
        if (c && !c->samples.empty()) {
            out.push_back(Fingerprint(n, Samples(*c), c->sampleRate));
        }
    }
    return out;
}

} // namespace

TEST(CueDistinct, EveryTwoSoundsAreClearlyDifferent) {
    const std::vector<Print> prints = EventPrints();
    ASSERT_GE(prints.size(), 20u);
    double closest = 1e9;
    std::string pair;
    for (size_t i = 0; i < prints.size(); ++i) {
        for (size_t j = i + 1; j < prints.size(); ++j) {
            const double d = Distance(prints[i], prints[j]);
            EXPECT_GT(d, kClearlyDifferent) << prints[i].name << " and " << prints[j].name;
            if (d < closest) {
                closest = d;
                pair = prints[i].name + " / " + prints[j].name;
            }
        }
    }
    RecordProperty("closest_pair", pair);
    std::printf("closest pair: %s at %.3f\n", pair.c_str(), closest);
}

TEST(CueDistinct, APitchBendOfACueCountsAsTheSameSound) {
    for (const char* name : {"shot", "build_complete", "lost_life", "creep_destroyed"}) {
        SCOPED_TRACE(name);
        const engine::SynthClip* c = engine::FindSynthClip(name);
        ASSERT_NE(c, nullptr);
        const std::vector<float> x = Samples(*c);
        // Played 3 % faster: the same sound a little higher and shorter.
        std::vector<float> bent;
        for (double t = 0; t + 1 < double(x.size()); t += 1.03) {
            const size_t i = size_t(t);
            const float f = float(t - double(i));
            bent.push_back(x[i] * (1 - f) + x[i + 1] * f);
        }
        const double d = Distance(Fingerprint(name, x, c->sampleRate), Fingerprint(name, bent, c->sampleRate));
        EXPECT_LT(d, kClearlyDifferent);
        EXPECT_GT(d, 0); // the bend is seen, if only a little
    }
}

TEST(CueDistinct, EventSoundsAreShort) {
    // At most 0.4 s, never blurring into the next event; the end-of-level fanfares are allowed their tune.
    for (const Print& p : EventPrints()) {
        SCOPED_TRACE(p.name);
        const bool fanfare = p.name == "player_won" || p.name == "player_lost";
        EXPECT_LE(p.seconds, fanfare ? 1.6 : 0.4 + 1e-6);
    }
}
