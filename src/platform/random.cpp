#include "platform/random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

void Random::Seed(uint64_t seed) {
    // splitmix64 is a bijection, so at most one of the four words is zero: never the all-zero state
    // xoshiro could not leave.
    for (uint64_t& s : s_) {
        s = SplitMix64(seed);
    }
}

uint64_t Random::NextU64() {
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

uint64_t Random::Below(uint64_t n) {
    // Accept only draws below the largest multiple of n, so every residue is equally likely.
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    const uint64_t limit = max - max % n;
    uint64_t r = NextU64();
    while (r >= limit) {
        r = NextU64();
    }
    return r % n;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo));
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(Below(span)));
}

float Random::FloatAtStep(uint32_t step, float lo, float hi) {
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

float Random::Range(float lo, float hi) {
    if (!(hi > lo)) {
        return lo;
    }
    return FloatAtStep(static_cast<uint32_t>(Below(uint64_t{kFloatSteps} + 1)), lo, hi);
}

float Random::Value() {
    return Range(0.f, 1.f);
}

int RoundToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    const double f = std::floor(v);
    const double frac = v - f; // exact for every finite double
    double r = f;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) {
        r = f + 1.0;
    }
    if (r >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (r <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(r);
}

float RoundHalfEven(float v) {
    if (!std::isfinite(v)) {
        return v;
    }
    const float f = std::floor(v);
    const float frac = v - f;
    if (frac > 0.5f || (frac == 0.5f && std::fmod(f, 2.0f) != 0.0f)) {
        return f + 1.0f;
    }
    return f;
}

} // namespace engine
