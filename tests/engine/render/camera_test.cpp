/*
 * Holds the camera to hand-computed geometry: points go from world to screen or viewport space and
 * back, and the result must land where it began. The fixture gives each test its own engine and
 * scene, and cameras are made through one helper that poses and tags a node. The rig tests work
 * one step later: they change a virtual camera's settings, step the engine, and only then read the
 * pose and field of view that have reached the real camera.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/screen/screen.h"
#include "engine/render/camera.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Compares axis by axis, so a failure shows which coordinate is off. The tolerance is absolute and
// leaves room for the rounding of a projection and its inverse.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public testing::Test {
 protected:
  // Must stay declared before scene, whose initializer already calls into the engine.
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("s");
  // Angles are in degrees. The default tag makes the camera a candidate for Camera::Main(), so a
  // test that wants a bystander must pass another tag.
  Camera* MakeCamera(Vec3 pos, Vec3 euler, const char* tag = Camera::kMainCameraTag) {
    Node* n = scene->CreateNode("cam");
    n->SetTag(tag);
    n->SetLocalPosition(pos);
    n->SetLocalEulerAngles(euler);
    return n->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, AWorldPointSeenOnScreenIsHitByTheRayThroughThatScreenPoint) {
  GetScreen(engine).SetSize(1080, 1920);
  struct Case {
    Vec3 camPos, camEuler, point;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}},
      {{0, 2, -5}, {15, 0, 0}, {1.5f, -0.5f, 4}},
      {{3, 1, 2}, {-10, 130, 0}, {-2, 3, -4}},
      {{0, 0, 0}, {0, 0, 25}, {2, 5, 30}},
  };
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.camPos, c.camEuler);
    // Keeps z as well as the pixel position: the ray needs only x and y, but ScreenToWorldPoint
    // needs the depth to choose one point on that ray.
    Vec3 s = cam->WorldToScreenPoint(c.point);
    Ray ray = cam->ScreenPointToRay(Vec2(s));
    // The point lies on the ray: its distance from the ray's line is zero.
    Vec3 toPoint = c.point - ray.origin;
    // The dot product is a distance only because the direction has unit length, which is checked
    // below. A positive value puts the point ahead of the ray's origin.
    float along = glm::dot(toPoint, ray.direction);
    EXPECT_GT(along, 0);
    ExpectNear(ray.GetPoint(along), c.point);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // The screen z is the distance along the camera's forward, and converting back lands on the point.
    ExpectNear(cam->ScreenToWorldPoint(s), c.point);
    // Each pass adds a camera to the same scene, so the finished one is switched off before the
    // next is made.
    cam->GetNode()->SetActive(false);
  }
}

TEST_F(CameraTest, ViewportPointsAtADepthRoundTripAndSpanTheFieldOfView) {
  GetScreen(engine).SetSize(1000, 2000);
  Camera* cam = MakeCamera({1, 2, 3}, {0, 90, 0});  // looking along +X
  // Half of 90 degrees has a tangent of 1, so half the view's height equals the depth. The 1000 by
  // 2000 screen makes half the width half of that.
  cam->fieldOfView = 90;
  for (Vec3 vp : {Vec3(0.5f, 0.5f, 4), Vec3(0, 0, 1), Vec3(1, 1, 7.5f), Vec3(0.25f, 0.8f, 2)})
    ExpectNear(cam->WorldToViewportPoint(cam->ViewportToWorldPoint(vp)), vp);
  // Centre at depth d is d along forward; the top edge at 90 degrees is d up; width is half the height.
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 4}), Vec3(5, 2, 3));
  // At depth 4 the top edge is 4 above the camera's height of 2, hence y = 6.
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 1, 4}), Vec3(5, 6, 3));
  // At depth 4 the right edge is 2 sideways, so z goes from 3 to 1.
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 4}), Vec3(5, 2, 1));  // right of +X is -Z
}

TEST_F(CameraTest, ScreenPixelsStartAtTheBottomLeft) {
  GetScreen(engine).SetSize(1080, 1920);
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Vec3 upLeft = cam->WorldToScreenPoint({-1, 1, 5});
  // The centre of a 1080 by 1920 screen is (540, 960). A point up and to the left has a smaller x
  // and a larger y, because y grows upwards.
  EXPECT_LT(upLeft.x, 540);
  EXPECT_GT(upLeft.y, 960);
  EXPECT_FLOAT_EQ(upLeft.z, 5);
  Vec3 centre = cam->WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(centre.x, 540, 1e-3f);
  EXPECT_NEAR(centre.y, 960, 1e-3f);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  Camera* other = MakeCamera({0, 0, 0}, {}, "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* main = MakeCamera({0, 0, 0}, {});
  EXPECT_EQ(Camera::Main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // The tag is changed after the camera was added, so the lookup has to go by the node's present
  // tag. The other tagged camera is still disabled here.
  other->GetNode()->SetTag(Camera::kMainCameraTag);
  EXPECT_EQ(Camera::Main(), other);
}

class VirtualCameraTest : public CameraTest {};

TEST_F(VirtualCameraTest, TheFollowBodyHangsTheCameraOffTheTargetAndTheLensSetsTheFieldOfView) {
  Camera* cam = MakeCamera({0, 0, 0}, {});
  Node* target = scene->CreateNode("target");
  target->SetLocalPosition({10, 0, 0});
  target->SetLocalEulerAngles({0, 90, 0});  // facing +X
  auto* rig = scene->CreateNode("rig")->AddComponent<VirtualCamera>();
  rig->follow = target;
  rig->body.shoulderOffset = {0, 1.6f, 0};
  rig->body.verticalArmLength = 0.4f;
  rig->body.cameraDistance = 3;
  rig->lens.fieldOfView = 45;
  // The rig's settings reach the camera during the step, and a single one must bring it all the
  // way to the new pose.
  engine.Step(0.02f);
  // Eyes at 1.6 + 0.4 above the target, 3 behind it along its forward.
  ExpectNear(cam->GetNode()->Position(), Vec3(7, 2, 0));
  ExpectNear(cam->GetNode()->Forward(), Vec3(1, 0, 0));
  EXPECT_FLOAT_EQ(cam->fieldOfView, 45);

  // The shoulder turns with the target's heading only; the side mirrors it.
  rig->body = {{0.5f, 0, 0}, 0, /*cameraSide*/ 1, 0};
  engine.Step(0.02f);
  // Facing +X, the target's right is -Z, so side 1 puts the 0.5 shoulder at z = -0.5 and side 0 at
  // +0.5. With no distance or arm, x and y stay the target's own.
  ExpectNear(cam->GetNode()->Position(), Vec3(10, 0, -0.5f));
  rig->body.cameraSide = 0;
  engine.Step(0.02f);
  ExpectNear(cam->GetNode()->Position(), Vec3(10, 0, 0.5f));
}

TEST_F(VirtualCameraTest, TheEnabledRigWithTheHighestPriorityDrivesTheCamera) {
  Camera* cam = MakeCamera({0, 0, 0}, {});
  auto make = [&](float x, int priority) {
    Node* n = scene->CreateNode("rig");
    n->SetLocalPosition({x, 0, 0});
    auto* v = n->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  };
  // The rigs differ in x, so the camera's x tells which one drives it: 1 for low, 2 for high.
  VirtualCamera* low = make(1, 5);
  VirtualCamera* high = make(2, 20);
  engine.Step(0.02f);
  EXPECT_TRUE(high->IsLive());
  EXPECT_FALSE(low->IsLive());
  EXPECT_FLOAT_EQ(cam->GetNode()->Position().x, 2);
  // With the winner disabled, the next step must hand the camera to the remaining rig despite its
  // lower priority.
  high->SetEnabled(false);
  engine.Step(0.02f);
  EXPECT_FLOAT_EQ(cam->GetNode()->Position().x, 1);
}

}  // namespace
