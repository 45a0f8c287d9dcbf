// The free-roam controller on a body over a ground: a centred stick gives no push and
// keeps the heading, the stick forward under a camera turned 90 degrees pushes along the
// camera's forward on the ground, a tiny deflection leaves the heading alone; the ground
// check is true only over ground with the tag.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/kit/virtual_joystick.h"
#include "game/player/ground_checker.h"
#include "game/player/player_controller.h"
#include "tests/game/support/game_test.h"

namespace {

// The controller is tested on a real body and a real collider, with its stick and published values
// as plain assets that the tests write and read directly.
class FreeRoam : public gametest::GameTest {
 protected:
  void SetUp() override {
    scene = engine->Scenes().CreateScene("Roam");
    cam = scene->CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    ground = scene->CreateNode("Ground");
    ground->SetTag("Ground");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = {40, 1, 40};
    // The box is one unit high and its centre lies half a unit down, so its top is at y = 0. The
    // roamer starts just above it at 0.01.
    box->center = {0, -0.5f, 0};
    engine::Node* roamer = scene->CreateNode("Roamer");
    roamer->SetPosition({0, 0.01f, 0});
    body = roamer->AddComponent<engine::Rigidbody>();
    body->freezeRotation = true;
    auto* capsule = roamer->AddComponent<engine::CapsuleCollider>();
    capsule->center = {0, 0.9f, 0};
    controller = roamer->AddComponent<Game::PlayerController>();
    // The assets are assigned before Awake and OnEnable are called by hand, so the controller has
    // somewhere to publish its node when they run.
    controller->joystickData = stick;
    controller->playerPosition = position;
    controller->playerTransform = node;
    controller->speed = 10;
    controller->Awake();
    controller->OnEnable();
    checker = roamer->AddComponent<Game::GroundChecker>();
    Step(5);
  }
  // These initializers run before SetUp, so the assets exist when it hands them to the controller.
  Kit::JoystickData* stick = MakeAsset<Kit::JoystickData>("stick");
  Data::Vector3ScriptableData* position = MakeAsset<Data::Vector3ScriptableData>("roamPosition");
  Data::NodeScriptableData* node = MakeAsset<Data::NodeScriptableData>("roamNode");
  engine::Scene* scene = nullptr;
  engine::Node *cam = nullptr, *ground = nullptr;
  engine::Rigidbody* body = nullptr;
  Game::PlayerController* controller = nullptr;
  Game::GroundChecker* checker = nullptr;
};

TEST_F(FreeRoam, TheStickForwardUnderATurnedCameraPushesAlongTheCameraAndCentredItKeepsTheHeading) {
  EXPECT_EQ(node->Value().Get(), controller->GetNode()) << "the node is published at creation";
  cam->SetEulerAngles({20, 90, 0});
  stick->SetValue({0, 1});
  Step(30);
  // The camera also looks 20 degrees down. Dropping y and normalizing again leaves its direction
  // on the ground at full length, which lies along the x axis after the 90 degree turn.
  const engine::Vec3 flat = glm::normalize(engine::Vec3(cam->Forward().x, 0, cam->Forward().z));
  // A full stick of 1 at speed 10 asks for a velocity of 10, so 9.9 leaves room only for rounding.
  EXPECT_GT(glm::dot(controller->targetVelocity, flat), 9.9f) << "along the camera's forward on the ground";
  EXPECT_GT(glm::dot(body->velocity, flat), 1.f);
  EXPECT_LT(std::abs(body->velocity.z), 0.2f * glm::length(body->velocity));
  EXPECT_EQ(position->Value(), controller->GetNode()->Position());
  const engine::Quat heading = controller->targetRotation;
  EXPECT_GT(glm::dot(controller->GetNode()->Forward(), flat), 0.5f) << "turned towards the push";

  stick->SetValue({0, 0});
  Step(10);
  EXPECT_EQ(controller->targetVelocity, engine::Vec3(0));
  EXPECT_LT(std::abs(glm::dot(controller->targetRotation, heading)) - 1.f, 1e-6f) << "the heading is kept";
  stick->SetValue({0.005f, 0});  // 0.05 of target speed: under the 0.1 threshold
  Step(10);
  // Two quaternions of opposite sign are the same rotation, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(controller->targetRotation, heading)), 1.f, 1e-6f);
  controller->SetActive(false);
  stick->SetValue({1, 0});
  Step(2);
  EXPECT_EQ(controller->targetVelocity, engine::Vec3(0)) << "inactive: no push";
}

TEST_F(FreeRoam, GroundedOnlyOverGroundWithTheTag) {
  EXPECT_TRUE(checker->IsGrounded());
  // No step is needed after changing the tag, because IsGrounded looks at the ground when it is
  // called.
  ground->SetTag("Untagged");
  EXPECT_FALSE(checker->IsGrounded()) << "the ray hits, the tag does not match";
  ground->SetTag("Ground");
  // The tag is put back first, so the height of three units is the only thing left that can make
  // the check fail.
  controller->GetNode()->SetPosition({0, 3, 0});
  controller->SetActive(false);
  EXPECT_FALSE(checker->IsGrounded()) << "too high above it";
}

}  // namespace
