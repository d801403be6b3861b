/*
 * Runs coroutines as numbered slots in the world, each tied to an owning component. StartRoutine
 * takes over the coroutine handle and runs the body at once up to its first suspension. ResumeOne
 * then turns the requested wait into a deadline, and ResumeRoutines polls those waits and resumes
 * the routines whose wait is over. FinishRoutine frees the slot and destroys the frame. Awaiting
 * another routine starts it in a slot of its own, which the parent's wait watches.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine {

// ---- frame allocation ----

namespace {
constexpr size_t kClass = 64;
constexpr size_t kClasses = 32; // frames up to 2 KiB are recycled
// A free block holds the link to the next one in its own first bytes, so the lists need no extra
// memory.
struct FreeNode {
    FreeNode* next;
};
FreeNode* g_free[kClasses] = {};
// Rounds up to 64-byte steps, counted from zero: 1 to 64 bytes give class 0, 100 gives 1 and 2048
// gives 31, the last recycled class. 2049 gives 32 and goes to the general heap.
size_t ClassOf(size_t size) {
    return (size + kClass - 1) / kClass - 1;
}
} // namespace

void* Routine::promise_type::operator new(size_t size) {
    size_t k = ClassOf(size);
    if (k >= kClasses) {
        return ::operator new(size);
    }
    if (FreeNode* n = g_free[k]) {
        g_free[k] = n->next;
        return n;
    }
    // Takes the full class size, not the requested one, because the block may later serve any
    // frame of its class: 100 bytes take 128.
    return ::operator new((k + 1) * kClass);
}

void Routine::promise_type::operator delete(void* p, size_t size) {
    size_t k = ClassOf(size);
    if (k >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[k];
    g_free[k] = n;
}

void Routine::promise_type::unhandled_exception() {
    // Game code reports failure without exceptions; one escaping a routine is a programming error.
    LogError("exception escaped a routine");
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) {
            h_.destroy();
        }
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

// Release leaves h_ null, so this destroys only a frame that was never handed on.
Routine::~Routine() {
    if (h_) {
        h_.destroy();
    }
}

void Routine::Awaiter::await_suspend(Handle parent) {
    auto& p = parent.promise();
    World* w = World::Current();
    p.wait = WaitKind::Routine;
    // If no child gets started below, the empty handle reads as not running, so a scheduled parent
    // is resumed at a later check instead of waiting for good.
    p.child = {};
    if (!w || w->currentRoutine_ == UINT32_MAX) {
        LogError("a routine awaited another outside the routine scheduler");
        sub.destroy();
        return;
    }
    uint32_t me = w->currentRoutine_;
    Component* owner = w->GetComponent(w->routines_[me].owner);
    if (!owner) {
        sub.destroy();
        return;
    }
    RoutineHandle parentHandle{me, w->routines_[me].gen};
    p.child = w->StartRoutine(owner, Routine(sub));
    if (p.child) {
        w->routines_[p.child.index].parent = parentHandle;
    }
    w->currentRoutine_ = me;
}

// ---- scheduling (world side) ----

RoutineHandle World::StartRoutine(Component* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) {
        return {};
    }
    uint32_t index;
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = uint32_t(routines_.size());
        routines_.push_back({});
    }
    auto& s = routines_[index];
    s.h = h;
    s.owner = owner->id();
    s.ownerPtr = owner;
    ++owner->routineCount_;
    s.parent = {};
    s.running = false;
    s.stop = false;
    s.active = true;
    s.armed = false;
    routineOrder_.push_back(index);
    // Taken before ResumeOne, because a routine that ends at once gives its slot a new generation.
    // The caller's handle then reads as not running.
    RoutineHandle handle{index, s.gen};
    ResumeOne(index);
    return handle;
}

void World::ResumeOne(uint32_t index) {
    // Resumes nest: a body that starts another routine enters here again before it has returned,
    // so the outer index must be put back.
    uint32_t saved = currentRoutine_;
    currentRoutine_ = index;
    routines_[index].running = true;
    routines_[index].armed = false;
    Routine::Handle h = routines_[index].h;
    h.promise().wait = WaitKind::None;
    h.resume();
    currentRoutine_ = saved;
    // The slot is looked up again, since the body may have started routines and made routines_
    // reallocate.
    auto& s = routines_[index];
    s.running = false;
    if (s.stop || h.done()) {
        FinishRoutine(index);
        return;
    }
    auto& p = h.promise();
    switch (p.wait) {
    case WaitKind::GameSeconds:
        p.until = clock_.time() + p.seconds;
        break;
    case WaitKind::RealSeconds:
        p.until = clock_.realtimeSinceStartup() + p.seconds;
        break;
    case WaitKind::Frames:
        p.frames = clock_.frameCount() + int64_t(p.seconds);
        break;
    default:
        break;
    }
    s.armed = true;
}

// A coroutine cannot be destroyed while it executes, so a stop from inside its own body only sets
// the flag. ResumeOne calls again once the body has suspended.
void World::FinishRoutine(uint32_t index) {
    auto& s = routines_[index];
    if (!s.active) {
        return;
    }
    if (s.running) {
        s.stop = true;
        return;
    }
    // The slot is settled before the frame is destroyed, because destructors of the routine's
    // locals may call back into the world. The new generation makes old handles stale, while `me`
    // keeps the old one to find the children.
    s.active = false;
    RoutineHandle me{index, s.gen};
    Routine::Handle h = s.h;
    s.h = nullptr;
    s.gen = NextGeneration();
    freeRoutines_.push_back(index);
    if (s.ownerPtr) {
        --s.ownerPtr->routineCount_;
        s.ownerPtr = nullptr;
    }
    if (h) {
        h.destroy();
    }
    // Children of a finished routine have nobody waiting for them but still belong to the owner; a stopped
    // parent takes its children with it.
    for (uint32_t i = 0; i < routines_.size(); ++i) {
        auto& c = routines_[i];
        if (c.active && c.parent == me) {
            FinishRoutine(i);
        }
    }
}

bool World::WaitOver(RoutineSlot& s) {
    if (!s.armed) {
        return false;
    }
    auto& p = s.h.promise();
    switch (p.wait) {
    case WaitKind::None:
        return true;
    case WaitKind::GameSeconds:
        // The slack absorbs rounding in the summed clock: with a deadline of 2.5, a time of
        // 2.4999999999 counts as reached rather than costing one more frame.
        return clock_.time() + 1e-9 >= p.until;
    case WaitKind::RealSeconds:
        return clock_.realtimeSinceStartup() + 1e-9 >= p.until;
    case WaitKind::Frames:
        return clock_.frameCount() >= p.frames;
    case WaitKind::Until:
        return !p.condition || p.condition();
    case WaitKind::Routine:
        return !IsRoutineRunning(p.child);
    }
    return true;
}

void World::ResumeRoutines() {
    // Walks a copy, because resumed routines may start others, which append to routineOrder_.
    routineScratch_.assign(routineOrder_.begin(), routineOrder_.end());
    for (uint32_t index : routineScratch_) {
        auto& s = routines_[index];
        if (s.active && !s.running && WaitOver(s)) {
            ResumeOne(index);
        }
    }
    // Drop finished slots from the order, keeping start order for the rest.
    routineOrder_.erase(std::remove_if(routineOrder_.begin(), routineOrder_.end(),
                                       [this](uint32_t i) { return !routines_[i].active; }),
                        routineOrder_.end());
}

void World::StopRoutine(RoutineHandle h) {
    if (IsRoutineRunning(h)) {
        FinishRoutine(h.index);
    }
}

void World::StopRoutinesOf(const Component* owner) {
    if (owner->routineCount_ == 0) {
        return;
    }
    Id id = owner->id();
    for (uint32_t i = 0; i < routines_.size(); ++i) {
        auto& s = routines_[i];
        if (s.active && s.owner == id) {
            FinishRoutine(i);
        }
    }
}

bool World::IsRoutineRunning(RoutineHandle h) const {
    return h.gen != 0 && h.index < routines_.size() && routines_[h.index].active &&
           routines_[h.index].gen == h.gen;
}

size_t World::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& s : routines_) {
        n += s.active ? 1 : 0;
    }
    return n;
}

} // namespace engine
