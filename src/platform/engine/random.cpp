#include "platform/engine/random.h"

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

} // namespace

void Random::Seed(uint64_t seed) {
    // splitmix64 is a bijection, so at most one of the four words is zero: never the all-zero state
    // xoshiro could not leave.
    for (uint64_t& s : s_) {
        s = SplitMix64(seed);
    }
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo));
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(Below(span)));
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

} // namespace engine
