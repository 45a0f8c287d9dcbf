/*
 * Grows, tests and transforms axis-aligned boxes held as centre and half size, going through min
 * and max corners to merge them.
 */
#include "engine/render/bounds.h"

#include <cmath>
#include <glm/common.hpp>

namespace engine {

void Bounds::Encapsulate(Vec3 p) {
  Vec3 mn = glm::min(Min(), p), mx = glm::max(Max(), p);
  *this = FromMinMax(mn, mx);
}

void Bounds::Encapsulate(const Bounds& o) {
  Vec3 mn = glm::min(Min(), o.Min()), mx = glm::max(Max(), o.Max());
  *this = FromMinMax(mn, mx);
}

// Faces count as inside.
bool Bounds::Contains(Vec3 p) const {
  Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 d = glm::abs(o.center - center);
  Vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds TransformBounds(const Mat4& m, const Bounds& local) {
  // The extents of a box under a linear map are the absolute matrix times the extents.
  Vec3 c = Vec3(m * Vec4(local.center, 1));
  // GLM indexes by column first, hence m[col][row]. Extents (2, 1, 1) turned 90 degrees about z
  // become (1, 2, 1); without the absolute values, negative entries would shrink the box.
  Vec3 e{0};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) e[row] += std::fabs(m[col][row]) * local.extents[col];
  return {c, e};
}

}  // namespace engine
