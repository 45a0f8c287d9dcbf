/*
 * Computes where a joint's two pivots lie in the world and describes its fields to the reflection
 * system. The gap between the pivots comes from moving each anchor through its own node's
 * transform. The registered check reads a joint's data and adds an issue for each problem it
 * finds, naming the field concerned; it changes nothing in the joint.
 */
#include "engine/physics/joint.h"

#include <cmath>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"

namespace engine {

Rigidbody* Joint::Body() const { return GetNode()->GetComponent<Rigidbody>(); }

Vec3 Joint::WorldAnchor() const { return GetNode()->TransformPoint(anchor); }

// Without a connected body this falls back to the joint's own anchor, so AnchorGap reads 0 rather
// than a distance to some arbitrary point.
Vec3 Joint::ConnectedWorldAnchor() const {
  Rigidbody* other = connectedBody.Get();
  return other ? other->GetNode()->TransformPoint(connectedAnchor) : WorldAnchor();
}

float Joint::AnchorGap() const { return glm::length(WorldAnchor() - ConnectedWorldAnchor()); }

namespace {

// Rejects NaN, infinity and near-zero length, any of which would spoil the normalisation in Apart.
bool Usable(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z) && glm::length(a) > 1e-6f; }
// The cross product of unit vectors has the sine of their angle as its length, so the limit is
// about 0.06 degrees. Opposite vectors fail as well as equal ones. Both arguments must have passed
// Usable.
bool Apart(Vec3 a, Vec3 b) { return glm::length(glm::cross(glm::normalize(a), glm::normalize(b))) > 1e-3f; }

void CheckJoint(const Object& object, std::vector<reflect::CheckIssue>& issues) {
  const auto& j = static_cast<const Joint&>(object);
  const Node* node = j.GetNode();
  // A joint that has no node yet is not reported for lacking a body.
  if (node && !node->GetComponent<Rigidbody>()) issues.push_back({"", "a joint needs a Rigidbody on its own node"});
  const Rigidbody* other = j.connectedBody.Get();
  if (!other) issues.push_back({"connectedBody", "the connected body is missing"});
  else if (other->GetNode() == node)
    issues.push_back({"connectedBody", "the connected body is on the joint's own node; it must be another node's"});
  auto axes = [&](Vec3 a, Vec3 b, const char* an, const char* bn) {
    // The chain reports at most one issue per pair of axes and reaches Apart only when both can be
    // normalised.
    if (!Usable(a)) issues.push_back({an, "the axis must be a non-zero vector"});
    else if (!Usable(b)) issues.push_back({bn, "the axis must be a non-zero vector"});
    else if (!Apart(a, b)) issues.push_back({bn, std::string("must not be parallel to ") + an});
  };
  axes(j.axis, j.secondaryAxis, "axis", "secondaryAxis");
  axes(j.connectedAxis, j.connectedSecondaryAxis, "connectedAxis", "connectedSecondaryAxis");
  // Written as a negated comparison so that NaN is reported too. Equal angles pass.
  if (j.kind == JointKind::Hinge && !(j.lowerAngle <= j.upperAngle))
    issues.push_back({"upperAngle", "the upper angle is below the lower one"});
  if (j.kind == JointKind::ConeTwist) {
    const std::pair<float, const char*> spans[] = {
        {j.swingSpan1, "swingSpan1"}, {j.swingSpan2, "swingSpan2"}, {j.twistSpan, "twistSpan"}};
    // The same negated form makes a NaN span fail; 0 and 180 themselves are accepted.
    for (auto [v, name] : spans)
      if (!(v >= 0 && v <= 180)) issues.push_back({name, "a span is between 0 and 180 degrees"});
  }
}

}  // namespace

void Joint::Reflect(reflect::TypeBuilder<Joint>& t) {
  t.Base<Component>()
      .Field<&Joint::kind>("kind")
      .Field<&Joint::connectedBody>("connectedBody")
      .Field<&Joint::anchor>("anchor")
      .Field<&Joint::axis>("axis")
      .Field<&Joint::secondaryAxis>("secondaryAxis")
      .Field<&Joint::connectedAnchor>("connectedAnchor")
      .Field<&Joint::connectedAxis>("connectedAxis")
      .Field<&Joint::connectedSecondaryAxis>("connectedSecondaryAxis")
      .Field<&Joint::swingSpan1>("swingSpan1")
      .Range(0, 180)
      .Field<&Joint::swingSpan2>("swingSpan2")
      .Range(0, 180)
      .Field<&Joint::twistSpan>("twistSpan")
      .Range(0, 180)
      .Field<&Joint::lowerAngle>("lowerAngle")
      .Range(-180, 180)
      .Field<&Joint::upperAngle>("upperAngle")
      .Range(-180, 180)
      .Field<&Joint::enableCollision>("enableCollision")
      .Check(&CheckJoint);
}

}  // namespace engine
