// Queries: rays and sphere overlaps over the world's own collider tree.

#include "engine/physics/world_impl.h"

#include "engine/scene/node.h"

namespace engine {

using physics_detail::ColliderState;
using physics_detail::WorldImpl;

// --- queries -------------------------------------------------------------------------
// The broadphase finds candidates; boxes, spheres and capsules are then tested
// exactly here, which is several times cheaper than Bullet's general convex casts.

namespace {

using physics_detail::ToBt;
using physics_detail::ToVec;
using physics_detail::TreeBox;

// Where a collider's shape sits now, as Bullet last placed it.
btTransform PlacementOf(const ColliderState& st) {
  // A standalone collider has its own object. Otherwise the body holds the shape, either directly,
  // with the body's transform as it is, or as a child of a compound, whose local transform is
  // applied on top.
  if (st.object) return st.object->getWorldTransform();
  const physics_detail::BodyState& b = *st.body;
  const btTransform& t = b.body->getWorldTransform();
  return b.direct ? t : t * b.compound->getChildTransform(st.childIndex);
}

btVector3 AxisOf(Axis a) {
  return a == Axis::X ? btVector3(1, 0, 0) : a == Axis::Z ? btVector3(0, 0, 1) : btVector3(0, 1, 0);
}

// Entry of a ray (o + t d, d unit, shape-local) into a sphere at c; origins inside do not hit.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t) {
  btVector3 oc = o - c;
  // Solves t*t + 2*b*t + cc = 0 for the nearer root. From (0,0,-5) along +z to a unit sphere at
  // the origin, b is -5, cc is 24 and disc is 1, so t is 5 - 1 = 4.
  float b = oc.dot(d);
  float cc = oc.dot(oc) - r * r;
  if (cc <= 0) return false;
  // The origin is outside by now, so a centre behind it means the whole sphere is behind.
  if (b > 0) return false;
  float disc = b * b - cc;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return true;
}

bool RayLocal(const ColliderShape& s, const btVector3& o, const btVector3& d, float& t, btVector3& n) {
  switch (s.kind) {
    case ShapeKind::Box: {
      const Vec3 h = s.halfExtents;
      // The ray is clipped against the three pairs of faces; the last plane entered gives the
      // distance and the normal. From (-3,0,0) along +x with half extents of 1, x spans 2 to 4, so
      // t is 2 and the normal is (-1,0,0).
      float tmin = -1e30f, tmax = 1e30f;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        float oi = o[i], di = d[i], hi = h[i];
        // A ray parallel to these faces never crosses them, and dividing by di would overflow. It
        // can hit only if it already runs between them.
        if (std::abs(di) < 1e-12f) {
          if (oi < -hi || oi > hi) return false;
          continue;
        }
        float inv = 1.0f / di;
        float t1 = (-hi - oi) * inv, t2 = (hi - oi) * inv;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
          sign = di > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (axis < 0 || tmin < 0) return false;  // behind, or starting inside
      t = tmin;
      n = btVector3(0, 0, 0);
      n[axis] = sign;
      return true;
    }
    case ShapeKind::Sphere:
      if (!RaySphere(o, d, btVector3(0, 0, 0), s.radius, t)) return false;
      n = (o + d * t) / s.radius;
      return true;
    case ShapeKind::Capsule: {
      btVector3 axis = AxisOf(s.direction);
      // Half the length of the inner segment: height 2 and radius 0.5 give 0.5. A height below the
      // diameter gives 0, and the capsule becomes a sphere.
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      float r = s.radius;
      // Inside the capsule: no hit, as for the other shapes.
      float along = std::clamp(o.dot(axis), -half, half);
      if ((o - axis * along).length2() <= r * r) return false;
      float best = 1e30f;
      // The side: distance to the axis equals r, within the segment.
      btVector3 dp = d - axis * d.dot(axis), op = o - axis * o.dot(axis);
      float a = dp.dot(dp);
      // A ray along the axis cannot enter through the side, so a near zero leaves the work to the
      // end spheres.
      if (a > 1e-12f) {
        float b = op.dot(dp), c = op.dot(op) - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
          float ts = (-b - std::sqrt(disc)) / a;
          float y = (o + d * ts).dot(axis);
          // The quadratic describes an endless cylinder; entries beyond the segment belong to the
          // caps or miss.
          if (ts >= 0 && y >= -half && y <= half) best = ts;
        }
      }
      float tc;
      // Whole spheres can stand for the caps: the origin is outside the capsule, so the smallest
      // entry among its parts is the entry into their union.
      for (float end : {-half, half})
        if (RaySphere(o, d, axis * end, r, tc) && tc < best) best = tc;
      if (best >= 1e29f) return false;
      t = best;
      btVector3 p = o + d * t;
      // The normal points away from the nearest point of the segment, which suits both the side
      // and the caps.
      n = (p - axis * std::clamp(p.dot(axis), -half, half)) / r;
      return true;
    }
  }
  return false;
}

bool SphereTouches(const ColliderShape& s, const btTransform& place, const btVector3& c, float radius) {
  // In the shape's own space each test is a distance to the closest point of a box, a centre or a
  // segment. The placement is rigid, so distances keep their length.
  btVector3 q = place.invXform(c);
  switch (s.kind) {
    case ShapeKind::Box: {
      // A centre inside the box is its own closest point, so the distance is 0 and it touches at
      // any radius.
      btVector3 closest(std::clamp(q.x(), -s.halfExtents.x, s.halfExtents.x),
                        std::clamp(q.y(), -s.halfExtents.y, s.halfExtents.y),
                        std::clamp(q.z(), -s.halfExtents.z, s.halfExtents.z));
      return (q - closest).length2() <= radius * radius;
    }
    case ShapeKind::Sphere: return q.length2() <= (radius + s.radius) * (radius + s.radius);
    case ShapeKind::Capsule: {
      btVector3 axis = AxisOf(s.direction);
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      btVector3 closest = axis * std::clamp(q.dot(axis), -half, half);
      return (q - closest).length2() <= (radius + s.radius) * (radius + s.radius);
    }
  }
  return false;
}

TreeBox BoxOf(const ColliderState& st, const btTransform& place) {
  const ColliderShape& s = st.sized;
  const btMatrix3x3& r = place.getBasis();
  btVector3 e;
  switch (s.kind) {
    case ShapeKind::Box:
      // Each world extent adds up the half extents weighted by the absolute rotation row. A cube
      // with half extents of 1, turned 45 degrees about z, reaches 1.414 in x and y and still 1 in
      // z.
      e = btVector3(r[0].absolute().dot(ToBt(s.halfExtents)), r[1].absolute().dot(ToBt(s.halfExtents)),
                    r[2].absolute().dot(ToBt(s.halfExtents)));
      break;
    case ShapeKind::Sphere: e = btVector3(s.radius, s.radius, s.radius); break;
    case ShapeKind::Capsule: {
      float half = std::max(0.0f, s.height * 0.5f - s.radius);
      // The segment's end gives the reach along each world axis, and the radius adds the same
      // amount in every direction.
      e = (r * AxisOf(s.direction)).absolute() * half + btVector3(s.radius, s.radius, s.radius);
      break;
    }
  }
  return {ToVec(place.getOrigin() - e), ToVec(place.getOrigin() + e)};
}

}  // namespace

namespace {

btVector3 Inverse(Vec3 d) {
  // A large finite number replaces infinity, because an origin lying exactly on a box plane would
  // give 0 times infinity, which is NaN and spoils the comparisons in RayBox.
  return {d.x == 0 ? 1e30f : 1 / d.x, d.y == 0 ? 1e30f : 1 / d.y, d.z == 0 ? 1e30f : 1 / d.z};
}

bool RayBox(const TreeBox& b, const btVector3& o, const btVector3& inv, float length) {
  float x1 = (b.min.x - o.x()) * inv.x(), x2 = (b.max.x - o.x()) * inv.x();
  float y1 = (b.min.y - o.y()) * inv.y(), y2 = (b.max.y - o.y()) * inv.y();
  float z1 = (b.min.z - o.z()) * inv.z(), z2 = (b.max.z - o.z()) * inv.z();
  // Clamping to 0 and to length limits the test to the part of the ray still wanted; a ray that
  // starts inside the box passes.
  float tn = std::max(std::max(std::min(x1, x2), std::min(y1, y2)), std::max(std::min(z1, z2), 0.0f));
  float tf = std::min(std::min(std::max(x1, x2), std::max(y1, y2)), std::min(std::max(z1, z2), length));
  return tn <= tf;
}

// Both raycasts fill this by position, so the order of the fields must match their initialiser
// lists.
struct RayQuery {
  btVector3 from, dir;
  float length;  // shrinks to the nearest hit so far, unless all hits are wanted
  int32_t mask;
  bool triggers;
  std::vector<RaycastHit>* all;  // null: keep the nearest only
  RaycastHit best;
  bool found = false;

  btVector3 inv;

  void Test(const WorldImpl::QueryLeaf& leaf) {
    // The cheap rejections come first; the exact shape test runs only for a leaf whose box the ray
    // crosses.
    if (!(uint32_t(mask) & leaf.layerBit) || (leaf.trigger && !triggers) || !RayBox(leaf.box, from, inv, length))
      return;
    const btTransform& place = leaf.place;
    btVector3 o = place.invXform(from);
    // The basis is a pure rotation, so d stays a unit vector and the local t is also the distance
    // in the world.
    btVector3 d = dir * place.getBasis();  // the basis transposed, applied to dir
    float t;
    btVector3 n;
    if (!RayLocal(leaf.sized, o, d, t, n) || t > length) return;
    const ColliderState* st = leaf.st;
    RaycastHit hit;
    hit.distance = t;
    hit.point = ToVec(from + dir * t);
    hit.normal = ToVec(place.getBasis() * n);
    hit.collider = st->collider;
    hit.rigidbody = st->body ? st->body->rb : nullptr;
    if (all) {
      all->push_back(hit);
    } else {
      best = hit;
      found = true;
      // Hits farther than this one are refused from here on, so the leaves may come in any order.
      length = t;
    }
  }
};

struct SphereQuery {
  btVector3 center;
  float radius;
  int32_t mask;
  bool triggers;
  std::span<Collider*> out;
  size_t count = 0;

  void Test(const WorldImpl::QueryLeaf& leaf) {
    // The check for a full span also guards the write below.
    if (count == out.size() || !(uint32_t(mask) & leaf.layerBit) || (leaf.trigger && !triggers)) return;
    if (SphereTouches(leaf.sized, leaf.place, center, radius)) out[count++] = leaf.st->collider;
  }
};

}  // namespace

void WorldImpl::PrepareQueries() {
  // The first query of a frame syncs the scene; later ones reuse the result until SyncTransforms
  // or a step marks the tree stale.
  if (engine.GetTime().frameCount != syncedFrame) SyncScene();
  if (!treeMembersChanged && !treeStale) return;
  // The leaves are raw pointers gathered only here, so whatever adds or removes a collider must
  // raise this flag before the next query.
  if (treeMembersChanged) {
    treeLeaves.clear();
    for (auto& st : colliders)
      if (st) treeLeaves.push_back(st.get());
  }
  treeBoxes.resize(treeLeaves.size());
  // The tree reports plain indices, so treeLeaves, treeBoxes and queryLeaves must keep the same
  // order.
  queryLeaves.resize(treeLeaves.size());
  for (size_t i = 0; i < treeLeaves.size(); ++i) {
    const ColliderState& st = *treeLeaves[i];
    QueryLeaf& leaf = queryLeaves[i];
    // Placement, size and flags are copied into the leaf so that a test need not go through the
    // body and its compound for every candidate.
    leaf.place = PlacementOf(st);
    leaf.sized = st.sized;
    leaf.layerBit = 1u << st.layer;
    leaf.box = treeBoxes[i] = BoxOf(st, leaf.place);
    treeBoxes[i].layerBit = leaf.layerBit;
    leaf.trigger = st.trigger;
    leaf.st = &st;
  }
  // Refitting keeps the tree valid; rebuilding now and then keeps it tight as things wander.
  if (treeMembersChanged || ++refitsSinceBuild > 60) {
    // With unchanged members, 60 refits in a row are allowed and the 61st update builds anew.
    tree.Build(treeBoxes);
    refitsSinceBuild = 0;
  } else {
    tree.Refit(treeBoxes);
  }
  treeMembersChanged = false;
  treeStale = false;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask,
                           QueryTriggers triggers) {
  float len = glm::length(direction);
  // Written as negations so that NaN is refused along with zero and negative values. On this path
  // and on a miss, hit keeps its old contents.
  if (!(len > 0) || !(maxDistance > 0)) return false;
  impl_->PrepareQueries();
  Vec3 dir = direction / len;
  // The default distance is infinite; the cap keeps the arithmetic finite.
  float dist = std::min(maxDistance, physics_detail::kLongestRay);
  RayQuery q{ToBt(origin), ToBt(dir), dist, layerMask, impl_->HitTriggers(triggers), nullptr, {}, false, Inverse(dir)};
  impl_->tree.Ray(origin, dir, q.length, uint32_t(layerMask), [&](uint32_t i) { q.Test(impl_->queryLeaves[i]); });
  if (q.found) hit = q.best;
  impl_->DrawRay(origin, q.found ? q.best.point : origin + dir * std::min(dist, 100.0f), q.found);
  return q.found;
}

size_t PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> out, float maxDistance,
                                int32_t layerMask, QueryTriggers triggers) {
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0) || out.empty()) return 0;
  impl_->PrepareQueries();
  Vec3 dir = direction / len;
  float dist = std::min(maxDistance, physics_detail::kLongestRay);
  // The scratch list belongs to the world and keeps its capacity between calls, so repeated
  // queries seldom allocate.
  auto& hits = impl_->rayScratch;
  hits.clear();
  RayQuery q{ToBt(origin), ToBt(dir), dist, layerMask, impl_->HitTriggers(triggers), &hits, {}, false, Inverse(dir)};
  impl_->tree.Ray(origin, dir, q.length, uint32_t(layerMask), [&](uint32_t i) { q.Test(impl_->queryLeaves[i]); });
  // The tree does not report hits by distance, so all are collected and sorted before the cut; a
  // short span then gets the nearest ones.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  size_t n = std::min(hits.size(), out.size());
  std::copy(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
  impl_->DrawRay(origin, n ? hits[n - 1].point : origin + dir * std::min(dist, 100.0f), n > 0);
  return n;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int32_t layerMask,
                                                 QueryTriggers triggers) {
  // A collider gives at most one hit, so one slot for each is enough. The minimum of 1 keeps the
  // span from being empty, which the other overload takes as nothing to do.
  std::vector<RaycastHit> out(std::max<size_t>(impl_->colliderCount, 1));
  out.resize(RaycastAll(origin, direction, out, maxDistance, layerMask, triggers));
  return out;
}

size_t PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::span<Collider*> out, int32_t layerMask,
                                   QueryTriggers triggers) {
  // A radius of 0 is allowed and asks which colliders contain the point; negative and NaN radii
  // find nothing.
  if (out.empty() || !(radius >= 0)) return 0;
  impl_->PrepareQueries();
  SphereQuery q{ToBt(center), radius, layerMask, impl_->HitTriggers(triggers), out};
  physics_detail::TreeBox box{center - Vec3(radius), center + Vec3(radius)};
  // The tree is searched with the box around the sphere, and Test then decides exactly. Returning
  // false ends the search once out is full, so which colliders fill a short span depends on the
  // tree's order.
  impl_->tree.Overlap(box, uint32_t(layerMask), [&](uint32_t i) {
    q.Test(impl_->queryLeaves[i]);
    return q.count < out.size();
  });
  return q.count;
}

// This syncs at once but only marks the tree stale; the next query updates it, so several calls in
// a row cost no extra tree work.
void PhysicsWorld::SyncTransforms() { impl_->SyncScene(); }

void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }

}  // namespace engine
