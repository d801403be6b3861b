#pragma once
// Collision queries against spheres and oriented boxes: rays, sphere overlaps and blocked lines.
// There are no dynamics; the owner moves proxies itself. Main thread only: queries share scratch state.
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/physics/physics_shapes.h"

namespace engine {

struct RayHit {
    Vec3 point;
    Vec3 normal; // outward surface normal; -direction when the ray starts inside the shape
    float distance = 0;
    uint64_t user = 0;
    int id = -1;
};

// Counters for tests and benchmarks.
struct PhysicsStats {
    int proxies = 0;          // live proxies
    int largeProxies = 0;     // proxies every query checks, outside the grid
    int cells = 0;            // grid cells allocated
    uint64_t bucketEdits = 0; // cell insertions and removals since creation
    int rebuilds = 0;         // times the grid grew and was refilled
};

struct PhysicsGridConfig {
    float cellSize = 4.0f;    // x and z, world units
    float cellHeight = 16.0f; // y; tall cells keep a flat map in one layer
    int largeSpan = 4;        // proxies spanning more cells than this on any axis join the large list
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsGridConfig& config = {});

    // Layers are 0..31; a layer mask holds 1 << layer. Returned ids are reused after Destroy.
    int CreateSphere(Vec3 centre, float radius, int layer, uint64_t user);
    int CreateBox(Vec3 centre, Vec3 half, Quat rot, int layer, uint64_t user);
    void MoveSphere(int id, Vec3 centre, float radius);
    void MoveBox(int id, Vec3 centre, Vec3 half, Quat rot);
    void SetLayer(int id, int layer);
    void SetEnabled(int id, bool enabled);
    void Destroy(int id);
    bool IsAlive(int id) const;

    // Nearest hit within maxDist along dir (any length but zero). Equal distances go to the lowest id.
    bool Raycast(Vec3 origin, Vec3 dir, float maxDist, uint32_t layerMask, RayHit* out) const;
    // Appends the user value of every enabled proxy touching the sphere, in ascending id order.
    // Allocates nothing when out has room.
    int OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<uint64_t>& out) const;
    // True when some proxy meets the closed segment a-b (a point inside a shape counts).
    bool Linecast(Vec3 a, Vec3 b, uint32_t layerMask) const;

    PhysicsStats Stats() const;
    const PhysicsGridConfig& Config() const { return config_; }

private:
    enum class Slot : uint8_t { Free, Grid, Large };

    // Hot per-proxy record read for every candidate; two fit a cache line.
    struct Bounds {
        float min[3];
        float max[3];
        uint32_t maskBit; // 1 << layer, or 0 while disabled or holding non-finite data
        mutable uint32_t stamp;
    };
    // A bucket entry carries the layer bit so queries skip other layers without touching the proxy.
    struct Entry {
        int id;
        uint32_t maskBit;
    };
    struct CellRange {
        int lo[3];
        int hi[3];
        bool operator==(const CellRange&) const = default;
    };
    struct Proxy {
        uint64_t user = 0;
        CellRange range{};
        Slot slot = Slot::Free;
        uint8_t layer = 0;
        bool enabled = true;
        bool finite = true;
    };
    struct Best {
        float t;
        int id;
        Vec3 normal;
    };

    int Allocate();
    void Place(int id, const ShapeData& shape);
    void RefreshMask(int id);
    bool ComputeRange(const float min[3], const float max[3], CellRange& range) const;
    float CellEdge(int axis, int cell) const;
    bool FitsGrid(const CellRange& r) const;
    bool GrowToFit(const CellRange& r);
    void Rebuild();
    int CellIndex(int x, int y, int z) const;
    void AddToCells(int id, const CellRange& r);
    void RemoveFromCells(int id, const CellRange& r);
    void AddToCell(int cell, int id);
    void RemoveFromCell(int cell, int id);
    void Unlink(int id);
    uint32_t NextStamp() const;
    bool CastRay(Vec3 o, Vec3 d, float maxT, uint32_t mask, bool anyHit, Best& best) const;
    bool TestRayProxy(int id, Vec3 o, Vec3 d, const float inv[3], bool anyHit, Best& best) const;

    PhysicsGridConfig config_;
    float cell_[3];    // cell size per axis
    float invCell_[3]; // cell k on an axis covers [(k - 0.5) * size, (k + 0.5) * size)

    std::vector<ShapeData> shapes_;
    std::vector<Bounds> bounds_;
    std::vector<Proxy> proxies_;
    std::vector<int> freeIds_;
    std::vector<int> large_;
    int liveCount_ = 0;

    // Dense grid over cells [origin, origin + dims).
    std::vector<std::vector<Entry>> cells_;
    int origin_[3] = {0, 0, 0};
    int dims_[3] = {0, 0, 0};

    uint64_t bucketEdits_ = 0;
    int rebuilds_ = 0;
    mutable uint32_t stamp_ = 0;
    mutable std::vector<int> scratch_;
};

} // namespace engine
