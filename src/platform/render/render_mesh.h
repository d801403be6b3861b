#pragma once
// Mesh recipes: simple solids in a unit cell (x and z in [-0.5, 0.5], y in [0, 1], so that the pivot sits
// on the ground), made of flat convex faces with outward normals.
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

enum class MeshShape { Box = 0, Cylinder = 1, Cone = 2, Prism = 3, Quad = 4, Pyramid = 5, Diamond = 6 };

struct MeshFace {
    int first = 0; // into Mesh::indices
    int count = 0; // corners of the convex polygon, counter-clockwise seen from outside
    Vec3 normal;
};

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<int> indices;
    std::vector<MeshFace> faces;
    // Flat meshes are seen from both sides; solids hide the faces turned away from the eye.
    bool twoSided = false;
    Vec3 boundsMin, boundsMax;
};

// `segments` rounds cylinders and cones (clamped to 3..48); other shapes ignore it.
Mesh BuildMesh(MeshShape shape, int segments = 12);
// A cached mesh shared by every renderer of the same recipe.
const Mesh& SharedMesh(MeshShape shape, int segments = 12);
// "box", "cylinder", "cone", "prism", "quad", "pyramid", "diamond"; false when unknown.
bool ParseMeshShape(std::string_view name, MeshShape& out);

} // namespace engine
