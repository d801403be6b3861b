#pragma once
// Routines: C++20 coroutines that wait game time, real time, frames or a condition and resume on later
// frames, after Update. They belong to a component and stop when it is disabled or destroyed.
//     engine::Routine Shoot() { co_await engine::WaitSeconds(0.5f); Fire(); }
//     StartRoutine(Shoot());
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

enum class WaitKind : uint8_t { None, GameSeconds, RealSeconds, Frames, Until, Routine };

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;       // time at which a timed wait ends
        double seconds = 0;     // requested duration, converted when the wait is armed
        int64_t frames = 0;     // frame count at which a frame wait ends
        std::function<bool()> condition;
        RoutineHandle child;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Routine frames come from a free list so that steady play does not allocate.
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

    // `co_await Sub()` inside a routine runs Sub under the same owner and resumes when it finishes.
    struct Awaiter {
        Handle sub;
        bool await_ready() const noexcept { return !sub; }
        void await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount;
    std::function<bool()> cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        p.seconds = amount;
        p.condition = std::move(cond);
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Game seconds (time scale applied). 0 or less resumes next frame.
inline detail::WaitAwaiter WaitSeconds(double s) { return {WaitKind::GameSeconds, s, {}}; }
// Real seconds (unscaled; the simulated real time when headless).
inline detail::WaitAwaiter WaitRealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
// Resumes after `n` frames (1 = next frame).
inline detail::WaitAwaiter WaitFrames(int n) { return {WaitKind::Frames, double(n < 1 ? 1 : n), {}}; }
inline detail::WaitAwaiter NextFrame() { return WaitFrames(1); }
// Checked once a frame after Update; resumes in the frame it first holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> c) { return {WaitKind::Until, 0, std::move(c)}; }

} // namespace engine
