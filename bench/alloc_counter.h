#pragma once
// Counts heap allocations made by this benchmark program, so a benchmark can report allocations per step.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
} // namespace bench
