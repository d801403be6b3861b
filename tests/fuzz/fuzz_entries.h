#pragma once
// One entry per reader of outside input. Each takes arbitrary bytes, feeds them to the reader as the game
// would, and stops the process (abort) when the reader breaks a promise it makes about bad input; crashes
// and sanitizer reports stop it by themselves. The same entries serve libFuzzer (libfuzzer/fuzz_main.cpp)
// and the corpus replay of the ordinary suite.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorv_fuzz {

struct Target {
    const char* name; // also the corpus folder: tests/fuzz/corpus/NAME
    int (*run)(const uint8_t* data, size_t size);
};

const std::vector<Target>& Targets();
const Target* FindTarget(const char* name);

} // namespace zorv_fuzz
