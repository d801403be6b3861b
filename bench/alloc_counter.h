#pragma once
// Counts heap allocations made by this benchmark program, so a benchmark can report allocations per step.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
// While on, and when the environment sets ZORV_ALLOC_TRACE, every allocation prints its call stack to
// standard error: the quickest way to find what still allocates inside a timed region.
void TraceAllocations(bool on);
} // namespace bench
