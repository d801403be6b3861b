/*
 * Replaces the program's global operator new and delete with malloc and free, adding one to a
 * shared atomic counter per allocation request. Array news forward to the plain one, so each
 * counts once; frees are not counted, so callers take the difference of two readings. While
 * tracing is on, each request also prints its call stack.
 */
#include "alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_allocs{0};
std::atomic<bool> g_trace{false};
// Per thread, so an allocation made while printing cannot recurse into PrintStack, yet other
// threads still print theirs.
thread_local bool t_inTrace = false;

void PrintStack() {
    if (t_inTrace) {
        return;
    }
    t_inTrace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char kHead[] = "allocation in a traced region:\n";
    [[maybe_unused]] ssize_t w = write(2, kHead, sizeof kHead - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_inTrace = false;
}
} // namespace

void bench::TraceAllocations(bool on) {
    // Read once, on the first call; later changes to the environment have no effect.
    static const bool wanted = std::getenv("ZORV_ALLOC_TRACE") != nullptr;
    g_trace.store(on && wanted, std::memory_order_relaxed);
}

uint64_t bench::AllocationCount() {
    return g_allocs.load(std::memory_order_relaxed);
}

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) {
        PrintStack();
    }
    // malloc(0) may return null, which would pass for exhaustion, so a zero-byte request asks for
    // one.
    if (void* p = std::malloc(n ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
