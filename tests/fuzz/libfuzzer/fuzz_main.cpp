// libFuzzer entry of one harness; the build names it with ZORV_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zorv_fuzz::Target* target = [] {
        const zorv_fuzz::Target* t = zorv_fuzz::FindTarget(ZORV_FUZZ_TARGET);
        if (!t) {
            std::fprintf(stderr, "no fuzz target \"%s\"\n", ZORV_FUZZ_TARGET);
            std::abort();
        }
        return t;
    }();
    return target->run(data, size);
}
