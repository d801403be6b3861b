#pragma once
// The engine's one seedable generator. Integer ranges exclude the upper end, float ranges include both.
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // [lo, hi) ; returns lo when hi <= lo.
    int Range(int lo, int hi);
    // [lo, hi] ; returns lo when hi <= lo.
    float Range(float lo, float hi);
    // [0, 1]
    float Value();
    uint64_t State() const { return s_[0] ^ s_[1] ^ s_[2] ^ s_[3]; }

    // A float range draws one of kFloatSteps + 1 evenly spaced points; step 0 is lo, the last is hi.
    static constexpr uint32_t kFloatSteps = 1u << 24;
    static float FloatAtStep(uint32_t step, float lo, float hi);

private:
    // Uniform in [0, n) for n >= 1, without modulo bias.
    uint64_t Below(uint64_t n);
    uint64_t s_[4] = {};
};

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundToInt(double v);
float RoundHalfEven(float v);

} // namespace engine
