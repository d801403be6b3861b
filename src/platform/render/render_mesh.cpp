/*
 * Turns shape recipes into flat polygon faces with normals, and keeps finished meshes for reuse. A
 * recipe adds points to a MeshBuilder, then faces that refer to those points by index, and calls
 * Finish() last to settle the bounds and the direction of the normals. Extrusion and Apex serve
 * the solids that grow from a ring; the prism, diamond and quad place their corners by hand.
 * BuildMesh makes a fresh mesh on each call and shares no state, while SharedMesh keeps its
 * results in a cache behind a mutex.
 */
#include "platform/render/render_mesh.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

// Points must be added before the faces that use them, because Face() reads their positions at
// once. Finish() moves the mesh out, so a builder serves for one mesh.
class MeshBuilder {
public:
    int Point(Vec3 p) {
        mesh.positions.push_back(p);
        return int(mesh.positions.size()) - 1;
    }
    // Corners in order around the polygon; which way round does not matter, Finish() turns normals out.
    void Face(std::initializer_list<int> corners) { Face(std::vector<int>(corners)); }
    void Face(const std::vector<int>& corners) {
        MeshFace f;
        f.first = int(mesh.indices.size());
        f.count = int(corners.size());
        for (int c : corners) {
            mesh.indices.push_back(c);
        }
        // Newell's method: robust for any planar polygon.
        Vec3 n;
        // The modulo closes the last corner back to the first. The sum is a vector along the
        // normal whose length is twice the polygon's area; Normalized() drops that length.
        for (size_t i = 0; i < corners.size(); ++i) {
            Vec3 a = mesh.positions[size_t(corners[i])];
            Vec3 b = mesh.positions[size_t(corners[(i + 1) % corners.size()])];
            n.x += (a.y - b.y) * (a.z + b.z);
            n.y += (a.z - b.z) * (a.x + b.x);
            n.z += (a.x - b.x) * (a.y + b.y);
        }
        f.normal = n.Normalized();
        mesh.faces.push_back(f);
    }
    Mesh Finish() {
        // The bounds start inside out, so the first point sets both ends.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (Vec3 p : mesh.positions) {
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
        mesh.boundsMin = lo;
        mesh.boundsMax = hi;
        // Every recipe is convex, so a face's normal points out when it points away from the centre.
        Vec3 centre = (lo + hi) * 0.5f;
        for (MeshFace& f : mesh.faces) {
            Vec3 c;
            for (int i = 0; i < f.count; ++i) {
                c += mesh.positions[size_t(mesh.indices[size_t(f.first + i)])];
            }
            c = c / float(f.count);
            // For the box the centre is (0, 0.5, 0) and the bottom face's is (0, 0, 0); the
            // difference points down, so an upward normal is flipped. Only the normal changes
            // here, the corner order stays as the recipe gave it.
            if (Dot(f.normal, c - centre) < 0) {
                f.normal = -f.normal;
            }
        }
        return std::move(mesh);
    }
    Mesh mesh;
};

// A ring of `n` points at height y, the first on +z.
std::vector<Vec3> Ring(int n, float y, float radius) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) {
        // With n = 4 and radius 0.5 the points are (0, y, 0.5), (0.5, y, 0), (0, y, -0.5) and
        // (-0.5, y, 0). The first point is not repeated at the end; callers wrap round with a
        // modulo.
        float a = 2 * kPi * float(i) / float(n);
        out.push_back({std::sin(a) * radius, y, std::cos(a) * radius});
    }
    return out;
}

// Joins two rings point by point into side quads, then closes them with a top and a bottom face.
// ringTop is indexed by ringBottom's length, so it needs at least as many points.
Mesh Extrusion(const std::vector<Vec3>& ringBottom, const std::vector<Vec3>& ringTop) {
    MeshBuilder b;
    int n = int(ringBottom.size());
    std::vector<int> lo, hi;
    for (int i = 0; i < n; ++i) {
        lo.push_back(b.Point(ringBottom[size_t(i)]));
    }
    for (int i = 0; i < n; ++i) {
        hi.push_back(b.Point(ringTop[size_t(i)]));
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        b.Face({lo[size_t(i)], hi[size_t(i)], hi[size_t(j)], lo[size_t(j)]});
    }
    std::vector<int> top(hi.rbegin(), hi.rend());
    b.Face(top);
    b.Face(lo);
    return b.Finish();
}

// Fans side triangles from the ring to one shared apex point and closes the base with the ring
// itself.
Mesh Apex(const std::vector<Vec3>& ring, Vec3 apex) {
    MeshBuilder b;
    int n = int(ring.size());
    std::vector<int> r;
    for (Vec3 p : ring) {
        r.push_back(b.Point(p));
    }
    int a = b.Point(apex);
    for (int i = 0; i < n; ++i) {
        b.Face({r[size_t(i)], a, r[size_t((i + 1) % n)]});
    }
    b.Face(r);
    return b.Finish();
}

} // namespace

Mesh BuildMesh(MeshShape shape, int segments) {
    // Fewer than three points enclose no area, so 2 becomes 3; 100 becomes 48.
    int n = std::clamp(segments, 3, 48);
    switch (shape) {
    case MeshShape::Box: {
        std::vector<Vec3> lo, hi;
        const Vec3 corners[4] = {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}};
        for (Vec3 c : corners) {
            lo.push_back(c);
            hi.push_back({c.x, 1, c.z});
        }
        return Extrusion(lo, hi);
    }
    case MeshShape::Cylinder:
        return Extrusion(Ring(n, 0, 0.5f), Ring(n, 1, 0.5f));
    case MeshShape::Cone:
        return Apex(Ring(n, 0, 0.5f), {0, 1, 0});
    case MeshShape::Pyramid: {
        std::vector<Vec3> ring = {{-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}};
        return Apex(ring, {0, 1, 0});
    }
    case MeshShape::Prism: {
        // A ridge: a triangle across x (base on the ground, apex on top) running along z.
        MeshBuilder b;
        int l0 = b.Point({-0.5f, 0, -0.5f}), r0 = b.Point({0.5f, 0, -0.5f}), t0 = b.Point({0, 1, -0.5f});
        int l1 = b.Point({-0.5f, 0, 0.5f}), r1 = b.Point({0.5f, 0, 0.5f}), t1 = b.Point({0, 1, 0.5f});
        b.Face({l0, t0, r0}); // back (-z)
        b.Face({l1, r1, t1}); // front (+z)
        b.Face({l0, l1, t1, t0});
        b.Face({r0, t0, t1, r1});
        b.Face({l0, r0, r1, l1}); // bottom
        return b.Finish();
    }
    case MeshShape::Diamond: {
        // Two square pyramids base to base: a shape that reads well from any side.
        MeshBuilder b;
        const Vec3 mid[4] = {{-0.5f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.5f, 0.5f, 0}, {0, 0.5f, -0.5f}};
        int m[4];
        for (int i = 0; i < 4; ++i) {
            m[i] = b.Point(mid[i]);
        }
        int top = b.Point({0, 1, 0}), bottom = b.Point({0, 0, 0});
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            b.Face({m[i], top, m[j]});
            b.Face({m[i], m[j], bottom});
        }
        return b.Finish();
    }
    case MeshShape::Quad: {
        MeshBuilder b;
        int a = b.Point({-0.5f, 0, -0.5f}), c = b.Point({0.5f, 0, -0.5f});
        int d = b.Point({0.5f, 0, 0.5f}), e = b.Point({-0.5f, 0, 0.5f});
        b.Face({a, e, d, c});
        Mesh m = b.Finish();
        m.faces[0].normal = Vec3::Up(); // the centre lies in the plane, so say which side is the top
        m.twoSided = true;
        return m;
    }
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then gets a
    // box.
    return BuildMesh(MeshShape::Box, n);
}

const Mesh& SharedMesh(MeshShape shape, int segments) {
    static std::map<std::pair<int, int>, Mesh> cache;
    static std::mutex lock;
    // Shapes that ignore the segment count all use 0, so they get one cache entry each. Clamping
    // here as well lets a cone asked for with 60 segments share the entry for 48.
    int n = (shape == MeshShape::Cylinder || shape == MeshShape::Cone) ? std::clamp(segments, 3, 48) : 0;
    // Held while building too, so two threads asking for the same new mesh do not both build it.
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_pair(int(shape), n);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, BuildMesh(shape, n == 0 ? 12 : n)).first;
    }
    // The reference outlives the lock: map entries do not move when others are added, and none is
    // erased.
    return it->second;
}

// The match is exact and case-sensitive; on failure `out` keeps its old value.
bool ParseMeshShape(std::string_view name, MeshShape& out) {
    static const std::pair<std::string_view, MeshShape> names[] = {
        {"box", MeshShape::Box},         {"cylinder", MeshShape::Cylinder}, {"cone", MeshShape::Cone},
        {"prism", MeshShape::Prism},     {"quad", MeshShape::Quad},         {"pyramid", MeshShape::Pyramid},
        {"diamond", MeshShape::Diamond},
    };
    for (auto& [n, s] : names) {
        if (n == name) {
            out = s;
            return true;
        }
    }
    return false;
}

} // namespace engine
