#pragma once
// The engine's one seedable generator. Integer ranges exclude the upper end, float ranges include both.
// The float draws and rounding sit here, inline: attacks make several of each per hit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    // [lo, hi) ; returns lo when hi <= lo.
    int Range(int lo, int hi);
    // [lo, hi] ; returns lo when hi <= lo.
    float Range(float lo, float hi) {
        if (!(hi > lo)) {
            return lo;
        }
        return FloatAtStep(static_cast<uint32_t>(Below(uint64_t{kFloatSteps} + 1)), lo, hi);
    }
    // [0, 1]
    float Value() { return Range(0.f, 1.f); }
    uint64_t State() const { return s_[0] ^ s_[1] ^ s_[2] ^ s_[3]; }

    // A float range draws one of kFloatSteps + 1 evenly spaced points; step 0 is lo, the last is hi.
    static constexpr uint32_t kFloatSteps = 1u << 24;
    static float FloatAtStep(uint32_t step, float lo, float hi) {
        if (!(hi > lo)) {
            return lo;
        }
        // The ends are returned as given: lo + (hi - lo) need not round back to hi.
        if (step == 0) {
            return lo;
        }
        if (step >= kFloatSteps) {
            return hi;
        }
        const double t = static_cast<double>(step) / kFloatSteps;
        const double v = static_cast<double>(lo) + (static_cast<double>(hi) - static_cast<double>(lo)) * t;
        return std::clamp(static_cast<float>(v), lo, hi);
    }

private:
    static constexpr uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    // Uniform in [0, n) for n >= 1, without modulo bias: only draws below the largest multiple of n are
    // taken, so every residue is equally likely. Inline, so a constant n costs no division at run time.
    uint64_t Below(uint64_t n) {
        constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
        const uint64_t limit = max - max % n;
        uint64_t r = NextU64();
        while (r >= limit) {
            r = NextU64();
        }
        return r % n;
    }
    uint64_t s_[4] = {};
};

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundToInt(double v);
inline float RoundHalfEven(float v) {
    // From 2^23 up every float is a whole number; zero keeps its sign.
    if (!(std::fabs(v) < 8388608.0f) || v == 0.0f) {
        return v;
    }
    // Below 2^23, adding 2^23 (with v's sign) leaves no fraction bits, so the sum is rounded to a whole
    // number by the arithmetic itself, halves to even, without a branch on the data. This holds in the
    // default rounding mode, which the game never changes.
    const float c = std::copysign(8388608.0f, v);
    return (v + c) - c;
}

} // namespace engine
