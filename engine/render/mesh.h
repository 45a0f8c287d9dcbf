#pragma once
// The built-in primitive meshes. Sizes follow the usual game-engine primitives:
// a unit cube, a sphere of diameter 1, a capsule and a cylinder 2 tall and 1 wide,
// a 10 x 10 plane facing up and a unit quad facing -Z (towards a camera looking +Z).
// All are low-poly; the shaders shade each face flat.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine {

enum class MeshKind : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kMeshKindCount = 6;

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<uint32_t> indices;  // triangles, clockwise seen from outside
  Bounds bounds;
};

// The shared, immutable mesh of a primitive.
const MeshData& GetPrimitiveMesh(MeshKind kind);
const char* MeshKindName(MeshKind kind);

}  // namespace engine
