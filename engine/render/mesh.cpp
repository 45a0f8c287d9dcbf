#include "engine/render/mesh.h"

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

struct Builder {
  MeshData m;
  // Flat faces: each triangle gets vertices of its own with the face normal.
  void Tri(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-9f) return;
    n /= len;
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  // Corners go clockwise seen from the front (the side the face looks at).
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  MeshData Done() {
    Vec3 mn(1e9f), mx(-1e9f);
    for (Vec3 p : m.positions) {
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
    }
    m.bounds = Bounds::FromMinMax(mn, mx);
    return std::move(m);
  }
};

// A point on a ring of the sphere-like shapes: `ring` angle from the top, `seg` around Y.
Vec3 Spherical(float radius, float polar, float azimuth) {
  return {radius * std::sin(polar) * std::cos(azimuth), radius * std::cos(polar),
          radius * std::sin(polar) * std::sin(azimuth)};
}

MeshData Cube() {
  Builder b;
  const float h = 0.5f;
  // Seen from outside, clockwise (left-handed, +Z forward).
  b.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -Z (front, facing a camera looking +Z)
  b.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // +Z
  b.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // -X
  b.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +X
  b.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +Y
  b.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // -Y
  return b.Done();
}

// A sphere of `rings` bands; a capsule is one whose upper half is lifted and lower half
// dropped by `halfStretch`, with a straight band between them.
MeshData Revolved(int segments, int rings, float radius, float halfStretch) {
  Builder b;
  const float pi = glm::pi<float>();
  auto point = [&](int ring, int seg, bool upper) {
    float polar = pi * float(ring) / float(rings);
    float az = 2 * pi * float(seg) / float(segments);
    // The poles are exact, so the triangles meeting there are whole or skipped, never slivers.
    Vec3 p = ring == 0 ? Vec3(0, radius, 0) : ring == rings ? Vec3(0, -radius, 0) : Spherical(radius, polar, az);
    p.y += upper ? halfStretch : -halfStretch;
    return p;
  };
  for (int r = 0; r < rings; ++r) {
    bool upper = r < rings / 2;
    for (int s = 0; s < segments; ++s)
      b.Quad(point(r, s, upper), point(r, s + 1, upper), point(r + 1, s + 1, upper), point(r + 1, s, upper));
  }
  if (halfStretch > 0)
    for (int s = 0; s < segments; ++s)
      b.Quad(point(rings / 2, s, true), point(rings / 2, s + 1, true), point(rings / 2, s + 1, false),
             point(rings / 2, s, false));
  return b.Done();
}

MeshData Cylinder() {
  Builder b;
  const int segments = 16;
  const float pi = glm::pi<float>();
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * pi * float(s) / float(segments), a1 = 2 * pi * float(s + 1) / float(segments);
    Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    Vec3 up{0, 1, 0};
    b.Quad(p0 + up, p1 + up, p1 - up, p0 - up);
    b.Tri(up, p1 + up, p0 + up);
    b.Tri(-up, p0 - up, p1 - up);
  }
  return b.Done();
}

MeshData Plane() {
  Builder b;
  const int cells = 10;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      float x0 = -5 + float(x), z0 = -5 + float(z);
      b.Quad({x0, 0, z0}, {x0, 0, z0 + 1}, {x0 + 1, 0, z0 + 1}, {x0 + 1, 0, z0});
    }
  return b.Done();
}

MeshData QuadMesh() {
  Builder b;
  b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
  return b.Done();
}

}  // namespace

const MeshData& GetPrimitiveMesh(MeshKind kind) {
  static const std::array<MeshData, kMeshKindCount> meshes = {
      Cube(), Revolved(12, 8, 0.5f, 0), Revolved(12, 8, 0.5f, 0.5f), Cylinder(), Plane(), QuadMesh(),
  };
  return meshes[static_cast<size_t>(kind)];
}

const char* MeshKindName(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube: return "Cube";
    case MeshKind::Sphere: return "Sphere";
    case MeshKind::Capsule: return "Capsule";
    case MeshKind::Cylinder: return "Cylinder";
    case MeshKind::Plane: return "Plane";
    case MeshKind::Quad: return "Quad";
  }
  return "?";
}

}  // namespace engine
