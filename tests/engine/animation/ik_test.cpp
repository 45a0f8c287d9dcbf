// Aim and limb solvers: reaching what can be reached, blending by weight, no drift.
#include "animation_fixture.h"
#include "engine/animation/ik.h"

namespace {

using namespace engine;
using test::AnimationTest;

class IK : public AnimationTest {
 protected:
  // A three-bone spine from the origin up, with a gun at the top pointing along +Z.
  void Spine() {
    // Each bone hangs from the one before: the first at the origin, the next two 0.4 higher each,
    // giving heights 0, 0.4 and 0.8. The gun ends up at (0.2, 1, 0.3), off the spine's line, so
    // turning the bones moves it as well as rotating it.
    Node* parent = node;
    for (int i = 0; i < 3; ++i) {
      Node* b = parent->CreateChild("spine");
      b->SetLocalPosition({0, i == 0 ? 0.0f : 0.4f, 0});
      spine.push_back(b);
      parent = b;
    }
    gun = parent->CreateChild("gun");
    gun->SetLocalPosition({0.2f, 0.2f, 0.3f});
    aim = node->AddComponent<AimIK>();
    aim->aimTransform = gun;
    for (Node* b : spine) aim->bones.push_back({b, 1});
  }
  float AimError(Vec3 target) const {
    Vec3 d = glm::normalize(target - gun->Position());
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN; the clamp keeps it in range.
    return glm::degrees(std::acos(std::clamp(glm::dot(gun->Forward(), d), -1.0f, 1.0f)));
  }
  // An arm from (0,1,0): 0.5 to the elbow along +X, 0.5 to the hand.
  void Arm() {
    shoulder = node->CreateChild("shoulder");
    shoulder->SetLocalPosition({0, 1, 0});
    elbow = shoulder->CreateChild("elbow");
    elbow->SetLocalPosition({0.5f, 0, 0});
    hand = elbow->CreateChild("hand");
    hand->SetLocalPosition({0.5f, 0, 0});
    elbow->SetLocalRotation(glm::angleAxis(glm::radians(-20.0f), kUp));  // a slight bend forwards
    limb = node->AddComponent<LimbIK>();
    limb->bone1 = shoulder;
    limb->bone2 = elbow;
    limb->bone3 = hand;
    // Leaves the hand's rotation out, so tests look at position alone unless they raise this
    // weight.
    limb->rotationWeight = 0;
  }

  std::vector<Node*> spine;
  Node* gun = nullptr;
  AimIK* aim = nullptr;
  Node *shoulder = nullptr, *elbow = nullptr, *hand = nullptr;
  LimbIK* limb = nullptr;
};

TEST_F(IK, TheAimSolverPointsTheAxisAtTheTarget) {
  Spine();
  Vec3 target{3, 1.5f, 4};
  aim->targetPosition = target;
  Frames(1);
  EXPECT_LT(AimError(target), 1.0f);
  Node* t = scene->CreateNode("player");
  t->SetPosition({-4, 0.5f, 2});
  // From here the node decides where to aim, although targetPosition still holds the first point.
  // The new target lies on the other side, so a stale aim would miss by far more than a degree.
  aim->target = t;
  Frames(1);
  EXPECT_LT(AimError(t->Position()), 1.0f);
  EXPECT_GT(std::abs(glm::angle(spine[0]->LocalRotation())), 0.05f) << "the turn is shared along the chain";
}

TEST_F(IK, AimWeightBlendsFromTheAnimatedPoseAndDoesNotCreep) {
  Spine();
  aim->targetPosition = {4, 1, 0};  // a quarter turn to the right
  aim->positionWeight = 0;
  Frames(1);
  // Weight 0 must leave the pose exactly as it was, so the comparison has no tolerance.
  Quat rest = spine[0]->LocalRotation();
  EXPECT_EQ(rest, Quat(1, 0, 0, 0));
  aim->positionWeight = 0.5f;
  Frames(1);
  Vec3 halfway = gun->Forward();
  Frames(10);  // nothing animates the bones: each frame must start from the same pose
  EXPECT_LT(glm::length(gun->Forward() - halfway), 1e-4f);
  // The gun starts about 94.5 degrees off this target, so a positive value means that half weight
  // has closed part of the gap.
  float full = 90 - AimError({4, 1, 0});
  EXPECT_GT(full, 0);
  aim->positionWeight = 1;
  Frames(1);
  EXPECT_LT(AimError({4, 1, 0}), 1.0f);
  aim->positionWeight = 0;
  Frames(1);
  EXPECT_LT(std::abs(glm::dot(spine[2]->Rotation(), Quat(1, 0, 0, 0))) - 1, 1e-5f) << "weight 0 gives the pose back";
}

TEST_F(IK, TheLimbSolverReachesAReachableTargetBendingTowardsTheHint) {
  Arm();
  Node* t = scene->CreateNode("grip");
  // The offset from the shoulder is (0.6, 0.3, 0.2), which is 0.7 long and within the arm's reach
  // of 1.
  t->SetPosition({0.6f, 1.3f, 0.2f});
  t->SetRotation(glm::angleAxis(glm::radians(45.0f), kForward));
  Node* hint = scene->CreateNode("hint");
  // Two bone lengths and a hand position still let the elbow swing around the line from shoulder
  // to hand. The hint settles it: lying below the shoulder, it pulls the elbow under height 1.
  hint->SetPosition({0.3f, 0.5f, 0});
  limb->target = t;
  limb->bendGoal = hint;
  limb->rotationWeight = 1;
  Frames(1);
  EXPECT_LT(glm::length(hand->Position() - t->Position()), 1e-3f);
  EXPECT_LT(elbow->Position().y, 1.0f) << "bent down, towards the hint";
  EXPECT_NEAR(glm::length(elbow->Position() - shoulder->Position()), 0.5f, 1e-4f) << "bones keep their length";
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  EXPECT_GT(std::abs(glm::dot(hand->Rotation(), t->Rotation())), 0.9999f);
}

TEST_F(IK, LimbWeightPutsTheHandBetweenItsPoseAndTheTargetAndFarTargetsAreReachedFor) {
  Arm();
  limb->positionWeight = 0;
  Frames(1);
  // Taken at weight 0, this is the hand's unsolved position, the starting end of the blend checked
  // below. Running three frames at half weight also shows that the result does not move on from
  // frame to frame.
  Vec3 animated = hand->Position();
  Vec3 goal{0.2f, 1.6f, 0.4f};
  limb->targetPosition = goal;
  limb->positionWeight = 0.5f;
  Frames(3);
  EXPECT_LT(glm::length(hand->Position() - (animated + goal) * 0.5f), 1e-3f);

  limb->positionWeight = 1;
  limb->targetPosition = {0, 1, 5};  // out of reach: stretched straight towards it
  Frames(1);
  Vec3 toward = glm::normalize(Vec3(0, 0, 1));
  EXPECT_GT(glm::dot(glm::normalize(hand->Position() - shoulder->Position()), toward), 0.9999f);
  // The hand stops at 0.5 + 0.5 = 1 from the shoulder because the bones do not stretch.
  EXPECT_NEAR(glm::length(hand->Position() - shoulder->Position()), 1.0f, 1e-3f);
}

TEST_F(IK, SolversRunAfterTheAnimatorEachFrame) {
  Arm();
  AnimationClip* clip = Clip("swing", 1);
  // The clip writes the shoulder's rotation on each frame. If the solver ran first, the animator
  // would overwrite its result and the hand would miss the target.
  clip->tracks.push_back({"shoulder", {}, {{0, Quat(1, 0, 0, 0)}, {1, glm::angleAxis(1.0f, kForward)}}, {}});
  State("Swing", clip);
  Start();
  limb->targetPosition = {0.7f, 1.2f, 0.3f};
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    // ASSERT ends the test at the first bad frame rather than repeating the failure for the rest.
    ASSERT_LT(glm::length(hand->Position() - limb->targetPosition), 1e-3f) << "frame " << i;
  }
}

}  // namespace
