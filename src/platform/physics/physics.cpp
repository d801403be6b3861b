/*
 * Answers ray, line and sphere queries over proxies that live in parallel arrays indexed by id.
 * Create and move calls build a world-space shape and hand it to Place, which links the proxy
 * either into the buckets of a dense grid or into the large list. Queries scan that list and the
 * cells they cross, filter by layer bit and padded bounds, then run the exact shape test. A
 * per-query stamp keeps a proxy listed in several cells from being tested twice. The slot, the
 * stored cell range and the bucket entries must always agree, since removal and mask updates find
 * entries through the stored range.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/log.h"

namespace engine {

namespace {

// A dense grid larger than this stops growing; what lies beyond goes to the large list instead.
constexpr int64_t kMaxCells = int64_t{1} << 20;
// Cell coordinates beyond this are treated as unplaceable, which keeps int arithmetic safe.
constexpr float kMaxCellCoord = float(1 << 28);
// Exit distance for an axis the ray does not move along, so the cell walk never picks that axis.
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Valid for |v| < 2^31, which callers check first.
int FloorToInt(float v) {
    // The cast truncates towards zero, so negative fractions need one step down: -1.5 casts to -1,
    // which is greater than -1.5, giving -2. An exact -2.0 stays -2.
    int i = int(v);
    return i - (v < float(i) ? 1 : 0);
}

[[gnu::noinline, gnu::cold]] void WarnNonFinite(int id) {
    LogWarning("physics: proxy ", id, " has non-finite placement; queries skip it until moved");
}

// RefreshMask shifts 1u by this value, so it must stay within 0..31.
int CheckedLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogWarning("physics: layer ", layer, " is outside 0..31, using 0");
        return 0;
    }
    return layer;
}

// Both ends are inclusive, matching CellRange.
bool Contains(const int lo[3], const int hi[3], int x, int y, int z) {
    return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2];
}

} // namespace

PhysicsWorld::PhysicsWorld(const PhysicsGridConfig& config) : config_(config) {
    auto repair = [](float& v, const char* what) {
        // The negated comparison also catches NaN, which would otherwise pass a plain v <= 0 test
        // and spread through invCell_.
        if (!(v > 0) || !std::isfinite(v)) {
            LogWarning("physics: ", what, " ", v, " is not positive, using 4");
            v = 4.0f;
        }
    };
    repair(config_.cellSize, "cell size");
    repair(config_.cellHeight, "cell height");
    // A span of 1 still admits proxies that lie within a single cell; 0 would keep every proxy out
    // of the grid.
    config_.largeSpan = std::max(1, config_.largeSpan);
    cell_[0] = cell_[2] = config_.cellSize;
    cell_[1] = config_.cellHeight;
    for (int i = 0; i < 3; ++i) {
        invCell_[i] = 1.0f / cell_[i];
    }
}

// Hands out the most recently freed id, or extends the parallel arrays by one. The slot is still
// Free on return, so the id does not count as alive until Place has linked it.
int PhysicsWorld::Allocate() {
    int id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = int(shapes_.size());
        shapes_.emplace_back();
        bounds_.push_back({});
        proxies_.emplace_back();
        // A query collects each id at most once, so capacity for every id lets OverlapSphere fill
        // scratch_ without allocating.
        if (scratch_.capacity() < shapes_.size()) {
            scratch_.reserve(2 * shapes_.size());
        }
    }
    // A reused id must not inherit its predecessor's mask, stamp, range or flags. Stamp 0 reads as
    // not yet visited, because NextStamp never returns 0.
    bounds_[id] = {};
    proxies_[id] = {};
    ++liveCount_;
    return id;
}

// User value and layer are stored before Place, which derives the mask bit from the layer and
// copies it into the new bucket entries.
int PhysicsWorld::CreateSphere(Vec3 centre, float radius, int layer, uint64_t user) {
    int id = Allocate();
    proxies_[id].user = user;
    proxies_[id].layer = uint8_t(CheckedLayer(layer));
    Place(id, MakeSphereShape(centre, radius));
    return id;
}

int PhysicsWorld::CreateBox(Vec3 centre, Vec3 half, Quat rot, int layer, uint64_t user) {
    int id = Allocate();
    proxies_[id].user = user;
    proxies_[id].layer = uint8_t(CheckedLayer(layer));
    Place(id, MakeBoxShape(centre, half, rot));
    return id;
}

// Slot::Free doubles as the dead marker, because Place leaves its proxy either in the grid or in
// the large list.
bool PhysicsWorld::IsAlive(int id) const {
    return id >= 0 && id < int(proxies_.size()) && proxies_[id].slot != Slot::Free;
}

void PhysicsWorld::MoveSphere(int id, Vec3 centre, float radius) {
    if (!IsAlive(id)) {
        LogWarning("physics: MoveSphere on dead proxy ", id);
        return;
    }
    Place(id, MakeSphereShape(centre, radius));
}

void PhysicsWorld::MoveBox(int id, Vec3 centre, Vec3 half, Quat rot) {
    if (!IsAlive(id)) {
        LogWarning("physics: MoveBox on dead proxy ", id);
        return;
    }
    Place(id, MakeBoxShape(centre, half, rot));
}

void PhysicsWorld::SetLayer(int id, int layer) {
    if (!IsAlive(id)) {
        LogWarning("physics: SetLayer on dead proxy ", id);
        return;
    }
    proxies_[id].layer = uint8_t(CheckedLayer(layer));
    RefreshMask(id);
}

// A disabled proxy stays linked and keeps following moves; only its mask bit drops to 0, so
// enabling it again needs no new placement.
void PhysicsWorld::SetEnabled(int id, bool enabled) {
    if (!IsAlive(id)) {
        LogWarning("physics: SetEnabled on dead proxy ", id);
        return;
    }
    proxies_[id].enabled = enabled;
    RefreshMask(id);
}

void PhysicsWorld::Destroy(int id) {
    if (!IsAlive(id)) {
        LogWarning("physics: Destroy on dead proxy ", id);
        return;
    }
    // Unlink has to come before the id is put up for reuse: it needs the old range to find the
    // entries, and a leftover entry would later point at the id's next owner.
    Unlink(id);
    bounds_[id].maskBit = 0;
    freeIds_.push_back(id);
    --liveCount_;
}

// Layer and enable changes are rare, so they pay for rewriting the proxy's bucket entries.
void PhysicsWorld::RefreshMask(int id) {
    const Proxy& p = proxies_[id];
    // A zero bit matches no layer mask, which hides the proxy from queries without unlinking it.
    // Layer 3 gives 8 while the proxy is enabled and finite.
    uint32_t bit = p.enabled && p.finite ? (1u << p.layer) : 0u;
    if (bounds_[id].maskBit == bit) {
        return;
    }
    bounds_[id].maskBit = bit;
    // Queries read the bit of large proxies straight from bounds_, so only grid proxies have
    // copies to rewrite.
    if (p.slot != Slot::Grid) {
        return;
    }
    // This is the range the proxy currently occupies. Place calls in before storing a new range,
    // so the entries that survive the move are the ones corrected here.
    const CellRange& r = p.range;
    for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                for (Entry& e : cells_[CellIndex(x, y, z)]) {
                    if (e.id == id) {
                        e.maskBit = bit;
                    }
                }
            }
        }
    }
}

// Maps bounds to inclusive cell coordinates, with cells centred on multiples of their size. With
// size 4, bounds from -1 to 3 give 0.25 and 1.25, so cells 0 to 1.
bool PhysicsWorld::ComputeRange(const float min[3], const float max[3], CellRange& range) const {
    for (int i = 0; i < 3; ++i) {
        float lo = min[i] * invCell_[i] + 0.5f;
        float hi = max[i] * invCell_[i] + 0.5f;
        // Written as a negation so that NaN fails too. It must precede the int conversion, which
        // is undefined for values an int cannot hold.
        if (!(lo >= -kMaxCellCoord && hi <= kMaxCellCoord)) {
            return false;
        }
        range.lo[i] = FloorToInt(lo);
        range.hi[i] = FloorToInt(hi);
    }
    return true;
}

// Lower edge of a cell; the upper edge is the lower edge of the next one. With size 4, cell 0 runs
// from -2 to 2.
float PhysicsWorld::CellEdge(int axis, int cell) const {
    return (float(cell) - 0.5f) * cell_[axis];
}

// An empty grid has dims of 0 and so fits no range, which sends the first grid proxy through
// GrowToFit.
bool PhysicsWorld::FitsGrid(const CellRange& r) const {
    for (int i = 0; i < 3; ++i) {
        if (r.lo[i] < origin_[i] || r.hi[i] >= origin_[i] + dims_[i]) {
            return false;
        }
    }
    return true;
}

// Extends the grid to cover r and refills it, or returns false with the grid untouched if it would
// exceed kMaxCells. With 8 cells from 0 to 7 and a range reaching 8, the slack is 3, so the upper
// end becomes 10 rather than 8.
bool PhysicsWorld::GrowToFit(const CellRange& r) {
    int lo[3], hi[3];
    int64_t total = 1;
    for (int i = 0; i < 3; ++i) {
        if (dims_[i] == 0) {
            lo[i] = r.lo[i];
            hi[i] = r.hi[i];
        } else {
            // Grow by a quarter at least, so a crowd spreading outwards costs few rebuilds.
            int slack = dims_[i] / 4 + 1;
            lo[i] = origin_[i];
            hi[i] = origin_[i] + dims_[i] - 1;
            if (r.lo[i] < lo[i]) {
                lo[i] = std::min(r.lo[i], lo[i] - slack);
            }
            if (r.hi[i] > hi[i]) {
                hi[i] = std::max(r.hi[i], hi[i] + slack);
            }
        }
        // Checking after each factor keeps the 64-bit product small enough not to overflow on the
        // next axis.
        total *= int64_t(hi[i]) - lo[i] + 1;
        if (total > kMaxCells) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        origin_[i] = lo[i];
        dims_[i] = hi[i] - lo[i] + 1;
    }
    // The proxy that caused the growth was unlinked by Place, so the refill skips it and Place
    // adds it once afterwards.
    Rebuild();
    return true;
}

// Refills every bucket after the grid moved; large proxies that now fit are taken into the grid.
void PhysicsWorld::Rebuild() {
    // Clearing before the resize discards the old entries; resize alone would keep buckets whose
    // index now means another cell.
    cells_.clear();
    cells_.resize(size_t(dims_[0]) * dims_[1] * dims_[2]);
    for (int id = 0; id < int(proxies_.size()); ++id) {
        if (proxies_[id].slot == Slot::Grid) {
            const CellRange& r = proxies_[id].range;
            for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
                for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
                    for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                        cells_[CellIndex(x, y, z)].push_back({id, bounds_[id].maskBit});
                    }
                }
            }
        }
    }
    // Compacts large_ in place: keep never passes the read position, so writing survivors forward
    // overwrites only ids already handled.
    size_t keep = 0;
    for (int id : large_) {
        CellRange r;
        Proxy& p = proxies_[id];
        const Bounds& b = bounds_[id];
        // The finite test matters because a non-finite proxy holds zeroed bounds, which would
        // otherwise look like a small box at the world origin.
        bool span = p.finite && ComputeRange(b.min, b.max, r);
        for (int i = 0; span && i < 3; ++i) {
            span = r.hi[i] - r.lo[i] < config_.largeSpan;
        }
        if (span && FitsGrid(r)) {
            p.slot = Slot::Grid;
            p.range = r;
            AddToCells(id, r);
        } else {
            large_[keep++] = id;
        }
    }
    large_.resize(keep);
    ++rebuilds_;
}

// x varies fastest, then z, then y, so a row along x is contiguous; OverlapSphere relies on that.
// The coordinates must lie inside the grid. With origin 0 and dims 4, 2, 3, cell (1, 1, 2) is (1 *
// 3 + 2) * 4 + 1 = 21.
int PhysicsWorld::CellIndex(int x, int y, int z) const {
    return ((y - origin_[1]) * dims_[2] + (z - origin_[2])) * dims_[0] + (x - origin_[0]);
}

void PhysicsWorld::AddToCell(int cell, int id) {
    cells_[cell].push_back({id, bounds_[id].maskBit});
    ++bucketEdits_;
}

// Overwrites the entry with the last one instead of shifting. Bucket order is therefore arbitrary,
// and the queries get stable results by sorting ids or breaking ties on them.
void PhysicsWorld::RemoveFromCell(int cell, int id) {
    std::vector<Entry>& bucket = cells_[cell];
    auto it = std::find_if(bucket.begin(), bucket.end(), [id](const Entry& e) { return e.id == id; });
    if (it != bucket.end()) {
        *it = bucket.back();
        bucket.pop_back();
        ++bucketEdits_;
    }
}

void PhysicsWorld::AddToCells(int id, const CellRange& r) {
    for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                AddToCell(CellIndex(x, y, z), id);
            }
        }
    }
}

void PhysicsWorld::RemoveFromCells(int id, const CellRange& r) {
    for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
        for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
            for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                RemoveFromCell(CellIndex(x, y, z), id);
            }
        }
    }
}

// Leaves the proxy in no list and marked Free, so the caller must either link it again or retire
// the id. Removal from the large list is a linear search.
void PhysicsWorld::Unlink(int id) {
    Proxy& p = proxies_[id];
    if (p.slot == Slot::Grid) {
        RemoveFromCells(id, p.range);
    } else if (p.slot == Slot::Large) {
        auto it = std::find(large_.begin(), large_.end(), id);
        if (it != large_.end()) {
            *it = large_.back();
            large_.pop_back();
        }
    }
    p.slot = Slot::Free;
}

// Stores the new shape and brings the proxy's buckets up to date. A move that keeps the same cell
// range touches no bucket; one that shifts it edits only the cells it left and entered.
void PhysicsWorld::Place(int id, const ShapeData& shape) {
    shapes_[id] = shape;
    Proxy& p = proxies_[id];
    Bounds& b = bounds_[id];
    Aabb box = ShapeBounds(shape);
    // NaN or infinity anywhere in the shape reaches its bounds.
    p.finite = Finite(box.min) && Finite(box.max);
    // Such a proxy gets a zero box, a zero mask bit and a place in the large list, so it stays
    // alive and a later finite move brings it back.
    if (!p.finite) {
        WarnNonFinite(id);
        box = {};
    }
    for (int i = 0; i < 3; ++i) {
        b.min[i] = box.min[i];
        b.max[i] = box.max[i];
    }
    // Before any bucket edit, so new entries carry the current bit.
    RefreshMask(id);

    CellRange r;
    bool inGrid = p.finite && ComputeRange(b.min, b.max, r);
    for (int i = 0; inGrid && i < 3; ++i) {
        // The difference is one less than the cell count, so a largeSpan of 4 admits cells 0 to 3
        // but not 0 to 4.
        inGrid = r.hi[i] - r.lo[i] < config_.largeSpan;
    }

    if (inGrid && p.slot == Slot::Grid && FitsGrid(r)) {
        const CellRange old = p.range;
        // Going from cells 0..1 to 1..2 on one axis removes the entry in 0, adds one in 2 and
        // leaves the one in 1 alone.
        if (!(old == r)) {
            for (int y = old.lo[1]; y <= old.hi[1]; ++y) {
                for (int z = old.lo[2]; z <= old.hi[2]; ++z) {
                    for (int x = old.lo[0]; x <= old.hi[0]; ++x) {
                        if (!Contains(r.lo, r.hi, x, y, z)) {
                            RemoveFromCell(CellIndex(x, y, z), id);
                        }
                    }
                }
            }
            for (int y = r.lo[1]; y <= r.hi[1]; ++y) {
                for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
                    for (int x = r.lo[0]; x <= r.hi[0]; ++x) {
                        if (!Contains(old.lo, old.hi, x, y, z)) {
                            AddToCell(CellIndex(x, y, z), id);
                        }
                    }
                }
            }
            p.range = r;
        }
    } else if (!(p.slot == Slot::Large && !inGrid)) {
        // Reached by new proxies, by those switching between grid and large list, and by those
        // leaving the current grid. Unlinking comes first because the old range is only valid
        // against the current origin and dims, and because Rebuild would otherwise refill the old
        // range.
        Unlink(id);
        if (inGrid && !FitsGrid(r)) {
            inGrid = GrowToFit(r);
        }
        if (inGrid) {
            p.slot = Slot::Grid;
            p.range = r;
            AddToCells(id, r);
        } else {
            p.slot = Slot::Large;
            large_.push_back(id);
        }
    }
}

// Starts a new query by making all earlier marks stale. When the counter wraps to 0, the old marks
// are wiped, since one left from long ago could equal a new stamp and hide its proxy.
uint32_t PhysicsWorld::NextStamp() const {
    if (++stamp_ == 0) {
        for (const Bounds& b : bounds_) {
            b.stamp = 0;
        }
        stamp_ = 1;
    }
    return stamp_;
}

int PhysicsWorld::OverlapSphere(Vec3 c, float radius, uint32_t layerMask, std::vector<uint64_t>& out) const {
    // A negative or NaN radius turns into a point query; an infinite one is rejected below.
    float r = NonNegative(radius);
    if (!Finite(c) || !std::isfinite(r) || layerMask == 0) {
        return 0;
    }
    const uint32_t st = NextStamp();
    const Vec3 qmin = c - Vec3{r, r, r};
    const Vec3 qmax = c + Vec3{r, r, r};
    scratch_.clear();

    // Runs the checks from cheap to exact. The mask test repeats the one in the grid loop because
    // large-list ids arrive here unfiltered.
    auto consider = [&](int id) {
        const Bounds& b = bounds_[id];
        if (!(b.maskBit & layerMask)) {
            return;
        }
        if (b.min[0] > qmax.x || b.max[0] < qmin.x || b.min[1] > qmax.y || b.max[1] < qmin.y ||
            b.min[2] > qmax.z || b.max[2] < qmin.z) {
            return;
        }
        if (b.stamp == st) {
            return;
        }
        // Marked before the exact test, so a proxy that misses is not tested again from its other
        // cells either.
        b.stamp = st;
        if (ShapeOverlapsSphere(shapes_[id], c, r)) {
            scratch_.push_back(id);
        }
    };

    if (!cells_.empty()) {
        int lo[3], hi[3];
        bool overlaps = true;
        for (int i = 0; i < 3; ++i) {
            // The range stays in float until it is clamped to the grid, so a huge radius cannot
            // overflow the int conversion.
            float fl = std::floor(qmin[i] * invCell_[i] + 0.5f);
            float fh = std::floor(qmax[i] * invCell_[i] + 0.5f);
            float gl = float(origin_[i]);
            float gh = float(origin_[i] + dims_[i] - 1);
            if (fh < gl || fl > gh) {
                overlaps = false;
                break;
            }
            lo[i] = int(std::max(fl, gl));
            hi[i] = int(std::min(fh, gh));
        }
        if (overlaps) {
            for (int y = lo[1]; y <= hi[1]; ++y) {
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    // Index that absolute x = 0 would have in this row, so row + x needs no origin
                    // correction. With an origin of -3, x = -3 lands on the first cell of the row.
                    const int row = CellIndex(origin_[0], y, z) - origin_[0];
                    for (int x = lo[0]; x <= hi[0]; ++x) {
                        for (const Entry& e : cells_[row + x]) {
                            if (e.maskBit & layerMask) {
                                consider(e.id);
                            }
                        }
                    }
                }
            }
        }
    }
    for (int id : large_) {
        consider(id);
    }

    // Buckets yield ids in arbitrary order; sorting gives the promised ascending order.
    std::sort(scratch_.begin(), scratch_.end());
    for (int id : scratch_) {
        out.push_back(proxies_[id].user);
    }
    // Counts only this call's additions, as out may already hold earlier values.
    return int(scratch_.size());
}

// Updates best if the proxy is hit nearer, and returns true only when the whole query can stop,
// that is, on a hit with anyHit set. A false result therefore does not mean a miss.
bool PhysicsWorld::TestRayProxy(int id, Vec3 o, Vec3 d, const float inv[3], bool anyHit, Best& best) const {
    const Bounds& b = bounds_[id];
    // Starting the far end at best.t rejects boxes that begin beyond the nearest hit so far,
    // before the exact test runs.
    float tn = 0, tf = best.t;
    for (int i = 0; i < 3; ++i) {
        float a = (b.min[i] - o[i]) * inv[i];
        float e = (b.max[i] - o[i]) * inv[i];
        if (a > e) {
            std::swap(a, e);
        }
        tn = std::max(tn, a);
        tf = std::min(tf, e);
    }
    if (tn > tf) {
        return false;
    }
    float t;
    Vec3 n;
    if (!RaycastShape(shapes_[id], o, d, best.t, t, n)) {
        return false;
    }
    // The id check lets a first hit at exactly maxT through, since best.t starts there and -1
    // would win the tie. With hits at 5 from ids 7 and 3, id 3 wins in either order.
    if (best.id < 0 || t < best.t || (t == best.t && id < best.id)) {
        best = {t, id, n};
    }
    return anyHit;
}

// Walks the ray through the large list, then through the grid cells it crosses (3D DDA) in order,
// stopping once the best hit lies before the exit of the current cell. Proxies spanning several
// cells are tested once per query thanks to the stamp.
bool PhysicsWorld::CastRay(Vec3 o, Vec3 d, float maxT, uint32_t mask, bool anyHit, Best& best) const {
    if (mask == 0) {
        return false;
    }
    float inv[3];
    for (int i = 0; i < 3; ++i) {
        // A tiny stand-in for 0 keeps the slab arithmetic free of NaN without a branch per candidate.
        inv[i] = 1.0f / (d[i] != 0 ? d[i] : 1e-30f);
    }
    const uint32_t st = NextStamp();
    // Seeding t with maxT makes the length limit and the nearest hit one and the same bound.
    best = {maxT, -1, {}};

    // Large proxies have no bucket entries, so they need no stamp. A hit here also shortens the
    // grid walk through best.t.
    for (int id : large_) {
        if ((bounds_[id].maskBit & mask) && TestRayProxy(id, o, d, inv, anyHit, best)) {
            return true;
        }
    }
    if (cells_.empty()) {
        return best.id >= 0;
    }

    // Clips the ray to the grid's box; t0 becomes the entry distance and t1 the exit.
    float t0 = 0, t1 = best.t;
    for (int i = 0; i < 3; ++i) {
        float lo = CellEdge(i, origin_[i]);
        float hi = CellEdge(i, origin_[i] + dims_[i]);
        // With no movement on this axis the ray stays between the two edges or never enters, so
        // the origin alone decides.
        if (d[i] == 0) {
            if (o[i] < lo || o[i] > hi) {
                return best.id >= 0;
            }
            continue;
        }
        float a = (lo - o[i]) * inv[i];
        float e = (hi - o[i]) * inv[i];
        if (a > e) {
            std::swap(a, e);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, e);
    }
    if (t0 > t1) {
        return best.id >= 0;
    }

    Vec3 p = o + d * t0;
    int cell[3], step[3];
    float tNext[3];
    // Distance from the ray origin to the edge where the current cell is left: the upper edge when
    // stepping up, the lower when stepping down. Computing it afresh from the origin keeps
    // rounding errors from adding up over a long walk.
    auto boundary = [&](int i) {
        return (CellEdge(i, origin_[i] + cell[i] + (step[i] > 0 ? 1 : 0)) - o[i]) / d[i];
    };
    for (int i = 0; i < 3; ++i) {
        float f = std::floor(p[i] * invCell_[i] + 0.5f) - float(origin_[i]);
        // Coordinates here are relative to the grid origin. Rounding can put the entry point just
        // outside the grid, so it is clamped to a valid cell.
        cell[i] = int(std::clamp(f, 0.0f, float(dims_[i] - 1)));
        step[i] = d[i] > 0 ? 1 : (d[i] < 0 ? -1 : 0);
        tNext[i] = step[i] != 0 ? boundary(i) : kInf;
    }
    // Rounding may place a hit a hair into the next cell; looking slightly past the exit keeps the
    // nearest hit and the lowest-id tie exact.
    const float margin = std::min(cell_[0], cell_[1]) * 1e-3f;

    for (;;) {
        int idx = (cell[1] * dims_[2] + cell[2]) * dims_[0] + cell[0];
        for (const Entry& e : cells_[idx]) {
            if (!(e.maskBit & mask)) {
                continue;
            }
            const int id = e.id;
            const Bounds& b = bounds_[id];
            if (b.stamp == st) {
                continue;
            }
            b.stamp = st;
            if (TestRayProxy(id, o, d, inv, anyHit, best)) {
                return true;
            }
        }
        // The axis whose cell edge the ray reaches first.
        int axis = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? 0 : 2) : (tNext[1] < tNext[2] ? 1 : 2);
        float limit = std::min(best.t, t1);
        // With a best hit at 10 and a margin of 0.004, an exit at 12 ends the walk, while one at
        // 10.003 still visits the next cell.
        if (tNext[axis] > limit + margin) {
            break;
        }
        cell[axis] += step[axis];
        if (cell[axis] < 0 || cell[axis] >= dims_[axis]) {
            break;
        }
        tNext[axis] = boundary(axis);
    }
    return best.id >= 0;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDist, uint32_t layerMask, RayHit* out) const {
    Vec3 d;
    // The negated comparison rejects a NaN distance as well as a negative one. UnitDirection makes
    // d unit length, so t is a distance in world units.
    if (!Finite(origin) || !(maxDist >= 0) || !UnitDirection(dir, d)) {
        return false;
    }
    Best best{};
    if (!CastRay(origin, d, maxDist, layerMask, false, best)) {
        return false;
    }
    // The caller may pass null to learn only whether something was hit; on a miss, out is left
    // untouched.
    if (out) {
        out->distance = best.t;
        out->point = origin + d * best.t;
        out->normal = best.normal;
        out->id = best.id;
        out->user = proxies_[best.id].user;
    }
    return true;
}

bool PhysicsWorld::Linecast(Vec3 a, Vec3 b, uint32_t layerMask) const {
    if (!Finite(a) || !Finite(b)) {
        return false;
    }
    // Doubles keep the difference and its squares from overflowing when the end points are far
    // apart.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    Best best{};
    if (!(len > 0)) {
        // A point: a ray with no length left finds exactly the shapes containing it.
        return CastRay(a, Vec3{1, 0, 0}, 0.0f, layerMask, true, best);
    }
    const Vec3 d{float(dx / len), float(dy / len), float(dz / len)};
    // Any hit settles the answer, so the cast stops at the first one without looking for the
    // nearest.
    return CastRay(a, d, float(len), layerMask, true, best);
}

PhysicsStats PhysicsWorld::Stats() const {
    PhysicsStats s;
    s.proxies = liveCount_;
    s.largeProxies = int(large_.size());
    s.cells = int(cells_.size());
    s.bucketEdits = bucketEdits_;
    s.rebuilds = rebuilds_;
    return s;
}

} // namespace engine
