#pragma once
// What a path needs from a creep walking it: where it is and heads, and the two ways it can be re-routed.
// The creep component implements it; paths keep creeps by handle, so a creep back in its pool reads gone.
#include "platform/engine/math.h"

namespace ZORV {

class PathWalker {
public:
    PathWalker() { ++count_; }
    PathWalker(const PathWalker&) { ++count_; }
    PathWalker& operator=(const PathWalker&) = default;
    virtual ~PathWalker() { --count_; }
    // Walkers in existence, pooled ones included: no path ever holds more live ones.
    static long Count() { return count_; }
    // Index of the section (waypoint) of its path the creep is in.
    virtual int GetWPIdx() const = 0;
    // The point it walks to now, and the one it reached last.
    virtual engine::Vec3 GetTargetPos() const = 0;
    virtual engine::Vec3 GetLastTargetPos() const = 0;
    virtual engine::Vec3 GetWalkerPosition() const = 0;
    // Take a freshly searched route across the current platform section.
    virtual void ForceAltPath() = 0;
    // Walk back: the way ahead is closed.
    virtual void Reverse() = 0;

private:
    static inline long count_ = 0;
};

} // namespace ZORV
