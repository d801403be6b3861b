/*
 * Checks the geometry of the generated meshes, the parsing of their names and the sharing of built
 * meshes. One parameterised test builds each shape with 12 segments and walks its faces, testing
 * flatness, normals and bounds while it collects directed edges, which are matched up once the
 * faces are done. The remaining tests cover the names the parser accepts, the limits on segment
 * counts, and the identity of meshes handed out by SharedMesh.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/render/render_mesh.h"

using namespace engine;

namespace {

// The face count follows from 12 segments where the shape has them: a cylinder has 12 sides and 2
// caps, a cone 12 sides and 1 base. A shape that is not closed skips the inside and edge checks.
struct ShapeCase {
    const char* name;
    MeshShape shape;
    int faces; // with 12 segments
    bool closed;
};

class MeshRecipe : public ::testing::TestWithParam<ShapeCase> {};

// Every recipe is a convex solid in the unit cell: flat faces whose normals point away from the inside,
// and (for solids) every edge shared by exactly two faces walking it in opposite directions, so that
// back-face culling never opens a hole.
TEST_P(MeshRecipe, IsAClosedConvexSolidInTheUnitCell) {
    const ShapeCase& c = GetParam();
    Mesh m = BuildMesh(c.shape, 12);
    EXPECT_EQ(int(m.faces.size()), c.faces);
    // The unit cell is centred on zero in x and z but stands on y = 0 and reaches up to 1, so a
    // placed mesh grows upwards from its position.
    for (Vec3 p : m.positions) {
        EXPECT_GE(p.x, -0.5f - 1e-5f);
        EXPECT_LE(p.x, 0.5f + 1e-5f);
        EXPECT_GE(p.z, -0.5f - 1e-5f);
        EXPECT_LE(p.z, 0.5f + 1e-5f);
        EXPECT_GE(p.y, -1e-5f);
        EXPECT_LE(p.y, 1 + 1e-5f);
    }
    Vec3 inside = (m.boundsMin + m.boundsMax) * 0.5f;
    std::map<std::pair<int, int>, int> edges;
    for (const MeshFace& f : m.faces) {
        ASSERT_GE(f.count, 3);
        EXPECT_NEAR(f.normal.Length(), 1.0f, 1e-4f);
        Vec3 first = m.positions[size_t(m.indices[size_t(f.first)])];
        for (int k = 0; k < f.count; ++k) {
            // The modulo brings the last corner back to the first, so the closing edge is recorded
            // as well.
            int a = m.indices[size_t(f.first + k)], b = m.indices[size_t(f.first + (k + 1) % f.count)];
            Vec3 p = m.positions[size_t(a)];
            // This is the corner's distance from the plane through the face's first corner, and it
            // must be zero within rounding.
            EXPECT_NEAR(Dot(p - first, f.normal), 0.0f, 1e-4f) << "face is not flat";
            if (c.closed) {
                // Every point of a convex solid lies behind each face's plane.
                for (Vec3 q : m.positions) {
                    EXPECT_LE(Dot(q - first, f.normal), 1e-4f);
                }
            }
            // The key keeps the walking direction: {a, b} and {b, a} are separate entries, which
            // the matching after the loop relies on.
            edges[{a, b}] += 1;
        }
        if (c.closed) {
            EXPECT_GT(Dot(first - inside, f.normal), 0.0f) << "normal points inwards";
        }
    }
    if (c.closed) {
        // A count of one in each direction, with the reverse present, means exactly two faces meet
        // at the edge.
        for (auto& [e, n] : edges) {
            EXPECT_EQ(n, 1) << "edge walked twice the same way";
            EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "open edge " << e.first << "-" << e.second;
        }
    } else {
        // An open quad has no other face to show from behind, so it must ask to be drawn from both
        // sides.
        EXPECT_TRUE(m.twoSided);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshRecipe,
                         ::testing::Values(ShapeCase{"box", MeshShape::Box, 6, true},
                                           ShapeCase{"cylinder", MeshShape::Cylinder, 14, true},
                                           ShapeCase{"cone", MeshShape::Cone, 13, true},
                                           ShapeCase{"prism", MeshShape::Prism, 5, true},
                                           ShapeCase{"pyramid", MeshShape::Pyramid, 5, true},
                                           ShapeCase{"diamond", MeshShape::Diamond, 8, true},
                                           ShapeCase{"quad", MeshShape::Quad, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshRecipeNames, ParseEveryNameAndRefuseOthers) {
    const std::pair<const char*, MeshShape> names[] = {
        {"box", MeshShape::Box},        {"cylinder", MeshShape::Cylinder}, {"cone", MeshShape::Cone},
        {"prism", MeshShape::Prism},    {"quad", MeshShape::Quad},         {"pyramid", MeshShape::Pyramid},
        {"diamond", MeshShape::Diamond}};
    for (auto& [n, s] : names) {
        MeshShape out = MeshShape::Box;
        EXPECT_TRUE(ParseMeshShape(n, out)) << n;
        EXPECT_EQ(out, s) << n;
    }
    // Starts as Cone so that a refused name can be seen to leave the output alone. Matching is
    // case-sensitive: "box" parses, "Box" does not.
    MeshShape out = MeshShape::Cone;
    EXPECT_FALSE(ParseMeshShape("Box", out));
    EXPECT_FALSE(ParseMeshShape("", out));
    EXPECT_EQ(out, MeshShape::Cone);
}

TEST(MeshRecipeCache, SegmentsAreClampedAndShared) {
    // One segment is raised to 3 and 500 is lowered to 48; the two added faces are the caps.
    EXPECT_EQ(BuildMesh(MeshShape::Cylinder, 1).faces.size(), 3u + 2u);
    EXPECT_EQ(BuildMesh(MeshShape::Cylinder, 500).faces.size(), 48u + 2u);
    // Comparing addresses proves that the same mesh object is handed out again, not merely an
    // equal one, and that the segment count is part of what tells meshes apart.
    EXPECT_EQ(&SharedMesh(MeshShape::Cone, 8), &SharedMesh(MeshShape::Cone, 8));
    EXPECT_NE(&SharedMesh(MeshShape::Cone, 8), &SharedMesh(MeshShape::Cone, 9));
    // Shapes without segments share one mesh whatever is asked.
    EXPECT_EQ(&SharedMesh(MeshShape::Box, 5), &SharedMesh(MeshShape::Box, 30));
}

} // namespace
