// Joints: an eleven-part figure dropped onto a floor stays in one piece and
// settles; kinematic to dynamic keeps the pose; joints come and go with bodies.
#include <cmath>

#include "engine/physics/joint.h"
#include "physics_fixture.h"

namespace {

using namespace engine;
using test::PhysicsTest;

// One row of the figure's table. A parent must stand in an earlier row than its children, because
// Figure looks it up by index among the nodes already made.
struct Bone {
  const char* name;
  int parent;   // index, -1 for the root
  Vec3 local;   // node position in the parent's frame (the pivot)
  Vec3 center;  // capsule centre in the bone's frame
  float radius, length;
  Axis direction;
  float mass;
  JointKind kind;
  Vec3 axis;      // twist or hinge axis, in both frames (bind pose has no rotation)
  // A hinge reads a and b as its lower and upper angle and ignores c: the lower leg's 0 and 120
  // let the knee bend one way only. The other kinds read them as two swing spans and a twist span.
  float a, b, c;  // spans, or lower/upper
};

// A 1.8 m figure standing on its pelvis, arms down: eleven capsules.
const Bone kFigure[] = {
    {"pelvis", -1, {0, 1.0f, 0}, {0, 0, 0}, 0.13f, 0.30f, Axis::X, 10, JointKind::Fixed, {1, 0, 0}, 0, 0, 0},
    {"spine", 0, {0, 0.08f, 0}, {0, 0.25f, 0}, 0.15f, 0.5f, Axis::Y, 15, JointKind::Hinge, {1, 0, 0}, -30, 60, 0},
    {"head", 1, {0, 0.52f, 0}, {0, 0.14f, 0}, 0.12f, 0.28f, Axis::Y, 5, JointKind::ConeTwist, {0, 1, 0}, 45, 45, 60},
    {"upperLegL",
     0,
     {-0.1f, -0.04f, 0},
     {0, -0.225f, 0},
     0.075f,
     0.45f,
     Axis::Y,
     7,
     JointKind::ConeTwist,
     {0, -1, 0},
     45,
     45,
     0},
    {"lowerLegL", 3, {0, -0.45f, 0}, {0, -0.225f, 0}, 0.06f, 0.45f, Axis::Y, 4, JointKind::Hinge, {1, 0, 0}, 0, 120, 0},
    {"upperLegR",
     0,
     {0.1f, -0.04f, 0},
     {0, -0.225f, 0},
     0.075f,
     0.45f,
     Axis::Y,
     7,
     JointKind::ConeTwist,
     {0, -1, 0},
     45,
     45,
     0},
    {"lowerLegR", 5, {0, -0.45f, 0}, {0, -0.225f, 0}, 0.06f, 0.45f, Axis::Y, 4, JointKind::Hinge, {1, 0, 0}, 0, 120, 0},
    {"upperArmL",
     1,
     {-0.24f, 0.42f, 0},
     {0, -0.16f, 0},
     0.055f,
     0.32f,
     Axis::Y,
     3,
     JointKind::ConeTwist,
     {0, -1, 0},
     80,
     80,
     30},
    {"lowerArmL", 7, {0, -0.3f, 0}, {0, -0.14f, 0}, 0.045f, 0.28f, Axis::Y, 2, JointKind::Hinge, {-1, 0, 0}, 0, 130, 0},
    {"upperArmR",
     1,
     {0.24f, 0.42f, 0},
     {0, -0.16f, 0},
     0.055f,
     0.32f,
     Axis::Y,
     3,
     JointKind::ConeTwist,
     {0, -1, 0},
     80,
     80,
     30},
    {"lowerArmR", 9, {0, -0.3f, 0}, {0, -0.14f, 0}, 0.045f, 0.28f, Axis::Y, 2, JointKind::Hinge, {-1, 0, 0}, 0, 130, 0},
};

class JointTest : public PhysicsTest {
 protected:
  // Builds the figure under `root`, kinematic or dynamic; returns the bone nodes in order.
  std::vector<Node*> Figure(Vec3 at, bool kinematic) {
    std::vector<Node*> nodes;
    for (const Bone& b : kFigure) {
      Node* n = b.parent < 0 ? scene->CreateNode(b.name) : nodes[size_t(b.parent)]->CreateChild(b.name);
      // Subtracting the pelvis's own offset puts the root exactly at the requested point: for y =
      // 4 it is 4 + 1 - 1 = 4. The other bones keep their offset from the parent.
      n->SetLocalPosition(b.parent < 0 ? at + b.local - kFigure[0].local : b.local);
      auto* cap = n->AddComponent<CapsuleCollider>();
      cap->radius = b.radius;
      cap->height = b.length;
      cap->direction = b.direction;
      cap->center = b.center;
      auto* rb = n->AddComponent<Rigidbody>();
      rb->mass = b.mass;
      rb->drag = 0.05f;
      rb->angularDrag = 1.9f;
      rb->isKinematic = kinematic;
      if (b.parent >= 0) {
        auto* j = n->AddComponent<Joint>();
        j->kind = b.kind;
        j->connectedBody = nodes[size_t(b.parent)]->GetComponent<Rigidbody>();
        j->axis = j->connectedAxis = b.axis;
        // The secondary axis must not be parallel to the main one. A bone that twists about Y
        // therefore gets Z, and one that turns about X gets Y.
        j->secondaryAxis = j->connectedSecondaryAxis = std::abs(b.axis.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        // The bone's local position is its own origin seen from the parent, so the two anchors
        // coincide when the figure is built and the gap starts at zero.
        j->connectedAnchor = b.local;
        if (b.kind == JointKind::Hinge) {
          j->lowerAngle = b.a;
          j->upperAngle = b.b;
        } else {
          j->swingSpan1 = b.a;
          j->swingSpan2 = b.b;
          j->twistSpan = b.c;
        }
      }
      nodes.push_back(n);
    }
    return nodes;
  }
  // Nodes without a joint, here the root, are skipped; with no joint at all the result is 0.
  static float WidestGap(const std::vector<Node*>& nodes) {
    float gap = 0;
    for (Node* n : nodes)
      if (auto* j = n->GetComponent<Joint>()) gap = std::max(gap, j->AnchorGap());
    return gap;
  }
  static bool Finite(const std::vector<Node*>& nodes) {
    for (Node* n : nodes) {
      Vec3 p = n->Position();
      Quat q = n->Rotation();
      // One NaN or infinity makes the whole sum non-finite, as opposite infinities add up to NaN,
      // so a single test covers all components.
      if (!std::isfinite(p.x + p.y + p.z) || !std::isfinite(q.w + q.x + q.y + q.z)) return false;
    }
    return true;
  }
};

TEST_F(JointTest, AFigureDroppedOntoTheFloorStaysInOnePieceAndComesToRest) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  std::vector<Node*> figure = Figure({0, 4, 0}, false);
  // A push and a turn, so it lands on its side with limbs flailing.
  figure[0]->GetComponent<Rigidbody>()->angularVelocity = {2, 0, 3};
  figure[2]->GetComponent<Rigidbody>()->velocity = {1.5f, 0, 0};
  float worst = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s
    Steps(1);
    ASSERT_TRUE(Finite(figure)) << "step " << i;
    // Steps 0 to 10 are not measured. The feet start about 3 m above the floor, so the landing
    // still falls within the measured steps.
    if (i > 10) worst = std::max(worst, WidestGap(figure));
  }
  // The pelvis is the root and has no joint, which is why a null passes.
  for (Node* n : figure) EXPECT_TRUE(n->GetComponent<Joint>() == nullptr || n->GetComponent<Joint>()->IsInWorld());
  EXPECT_LT(WidestGap(figure), 0.02f) << "no joint open wider than 2 cm after 3 s";
  EXPECT_LT(worst, 0.1f) << "nor wide open at the impact";
  EXPECT_LT(figure[0]->Position().y, 0.6f) << "it fell";
  EXPECT_GT(figure[0]->Position().y, 0.0f) << "and stayed above the floor";
  Steps(100);
  for (Node* n : figure) EXPECT_TRUE(n->GetComponent<Rigidbody>()->IsSleeping()) << n->Name() << " at rest after 5 s";
}

TEST_F(JointTest, SwitchedFromKinematicToDynamicTheFigureKeepsItsPose) {
  // Without gravity, any movement after the switch must come from the joints themselves.
  world.SetGravity(Vec3(0));
  std::vector<Node*> figure = Figure({0, 2, 0}, true);
  // An animated pose inside the limits: knees and elbows bent the natural way, head turned.
  figure[4]->SetLocalEulerAngles({60, 0, 0});
  figure[6]->SetLocalEulerAngles({30, 0, 0});
  // The elbow's hinge axis is -X, so -70 degrees about X counts as +70 on the hinge, inside its
  // range of 0 to 130. The knees turn about +X and take positive angles.
  figure[8]->SetLocalEulerAngles({-70, 0, 0});
  figure[10]->SetLocalEulerAngles({-20, 0, 0});
  figure[2]->SetLocalEulerAngles({0, 30, 0});
  figure[7]->SetLocalEulerAngles({0, 0, -30});
  // The bodies take over the new pose while still kinematic; the positions recorded next are the
  // reference for both checks below.
  Steps(2);
  std::vector<Vec3> before;
  std::vector<Quat> turns;
  for (Node* n : figure) {
    before.push_back(n->Position());
    turns.push_back(n->Rotation());
  }
  for (Node* n : figure) n->GetComponent<Rigidbody>()->isKinematic = false;
  Steps(25);
  for (size_t i = 0; i < figure.size(); ++i) {
    EXPECT_LT(glm::length(figure[i]->Position() - before[i]), 0.01f) << figure[i]->Name();
    // A dot product of 0.9995 is the cosine of half the angle between the rotations, so a bone may
    // turn by about 3.6 degrees at most. The sign is dropped because q and -q are the same
    // rotation.
    EXPECT_GT(std::abs(glm::dot(figure[i]->Rotation(), turns[i])), 0.9995f) << figure[i]->Name();
  }
  for (Node* n : figure) n->GetComponent<Rigidbody>()->isKinematic = true;
  figure[0]->SetPosition({3, 2, 0});
  Steps(2);
  // Only the pelvis was moved, from x = 0 to x = 3 at the same height, so the lower leg must have
  // shifted by exactly 3.
  EXPECT_NEAR(figure[4]->Position().x, before[4].x + 3, 1e-4f) << "kinematic again: the bones follow their nodes";
}

TEST_F(JointTest, AJointIsBuiltWithItsBodiesAndGoesWhenOneLeaves) {
  Rigidbody* parent = DynamicBox("parent", {0, 5, 0}, Vec3(0.4f));
  parent->isKinematic = true;
  Node* child = parent->GetNode()->CreateChild("child");
  child->SetLocalPosition({0, -1, 0});
  child->AddComponent<BoxCollider>()->size = Vec3(0.3f);
  auto* joint = child->AddComponent<Joint>();
  joint->kind = JointKind::Fixed;
  joint->connectedBody = parent;
  // Equal to the child's local position, so the joint holds the child where it already is, at y =
  // 5 - 1 = 4.
  joint->connectedAnchor = {0, -1, 0};
  Steps(1);
  EXPECT_FALSE(joint->IsInWorld()) << "no body on its node yet";
  // The joint was added before its node had a body. It has to notice the late arrival by itself,
  // as nothing touches the joint again.
  Rigidbody* body = child->AddComponent<Rigidbody>();
  Steps(30);
  EXPECT_TRUE(joint->IsInWorld());
  // 30 steps are 0.6 s, in which a free body would fall well over a metre under ordinary gravity;
  // staying within 2 cm shows that the joint holds.
  EXPECT_NEAR(child->Position().y, 4.0f, 0.02f) << "held under the kinematic parent";
  parent->SetEnabled(false);
  // There is no step in between: the joint has to leave the world at once with the body it depends
  // on.
  EXPECT_FALSE(joint->IsInWorld());
  Steps(10);
  EXPECT_LT(child->Position().y, 3.9f) << "the parent's body left: the child falls";
  parent->SetEnabled(true);
  // The child has fallen meanwhile. It goes back to its offset first, so that the joint is rebuilt
  // with its anchors together.
  body->GetNode()->SetLocalPosition({0, -1, 0});
  Steps(1);
  EXPECT_TRUE(joint->IsInWorld());
  joint->SetEnabled(false);
  EXPECT_FALSE(joint->IsInWorld());
}

}  // namespace
