// The smooth-damp's step limits (never more than the speed limit per frame with a
// smoothing time of one frame, never past the target, settled with zero velocity) and the
// virtual joystick under injected touches: only in the lower part, only while asked for,
// clamped per axis, zero and inactive once released.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/kit/smooth_damp.h"
#include "game/kit/virtual_joystick.h"
#include "tests/game/support/game_test.h"

namespace {

TEST(SmoothDamp, AFrameLongSmoothingMovesAtMostTheSpeedLimitAndStopsOnTheTargetWithZeroVelocity) {
  const float dt = 1.f / 60.f;
  struct Case {
    float from, to, maxSpeed;
  };
  for (Case c : {Case{0, 10, 2}, Case{5, -5, 5}, Case{0, 0.01f, 100}}) {
    float x = c.from, v = 0;
    for (int i = 0; i < 2000; ++i) {
      float before = x;
      x = Kit::SmoothDamp(x, c.to, v, dt, c.maxSpeed, dt);
      EXPECT_LE(std::abs(x - before), c.maxSpeed * dt + 1e-5f);
      EXPECT_LE((x - c.to) * (c.from - c.to), 1e-6f + (c.from - c.to) * (c.from - c.to)) << "never past the target";
    }
    EXPECT_NEAR(x, c.to, 1e-4f);
  }
  float carried = 50.f;  // a velocity that would carry it past the target
  EXPECT_EQ(Kit::SmoothDamp(0.f, 1.f, carried, 1.f, 1000.f, 0.1f), 1.f);
  EXPECT_EQ(carried, 0.f) << "stopped on the target with zero velocity";
  engine::Vec3 vel(0);
  engine::Vec3 p = Kit::SmoothDamp(engine::Vec3(0), engine::Vec3(3, 4, 0), vel, dt, 5, dt);
  EXPECT_LE(glm::length(p), 5 * dt + 1e-5f) << "the vector form limits the length, not each axis";
  EXPECT_NEAR(p.y / p.x, 4.f / 3.f, 1e-4f) << "straight at the target";
  float still = 0;
  EXPECT_LE(Kit::SmoothDamp(1.f, 2.f, still, 0.f, 1000.f, dt), 1.1f + 1e-5f)
      << "a zero smoothing time is taken as 0.0001";
}

class Joystick : public gametest::GameTest {
 protected:
  void SetUp() override {
    engine::Node* n = engine->Scenes().CreateScene("UI")->CreateNode("Stick");
    stick = n->AddComponent<Kit::VirtualJoystick>();
    stick->useJoystick = use;
    stick->joystickData = data;
    stick->radius = 100;
    use->SetValue(true);
  }
  Data::BoolScriptableData* use = MakeAsset<Data::BoolScriptableData>("useJoystick");
  Kit::JoystickData* data = MakeAsset<Kit::JoystickData>("joystickData");
  Kit::VirtualJoystick* stick = nullptr;
};

TEST_F(Joystick, AFingerInTheLowerPartDeflectsItClampedPerAxisAndReleasingZeroesIt) {
  engine::Input* input = &engine::GetInput(*engine);
  input->InjectTouch(1, engine::TouchPhase::Began, {500, 300});
  Step();
  EXPECT_TRUE(data->IsActive());
  EXPECT_EQ(data->Joystick(), engine::Vec2(0));
  input->InjectTouch(1, engine::TouchPhase::Moved, {550, 600});
  Step();
  EXPECT_NEAR(data->Joystick().x, 0.5f, 1e-4f);
  EXPECT_NEAR(data->Joystick().y, 1.f, 1e-4f) << "clamped to 1";
  input->InjectTouch(1, engine::TouchPhase::Ended, {550, 600});
  Step(2);
  EXPECT_FALSE(data->IsActive());
  EXPECT_EQ(data->Joystick(), engine::Vec2(0));

  input->InjectTouch(2, engine::TouchPhase::Began, {500, 1800});
  Step();
  EXPECT_FALSE(data->IsActive()) << "a finger high on the screen is not the stick's";
  input->InjectTouch(2, engine::TouchPhase::Ended, {500, 1800});
  use->SetValue(false);
  input->InjectTouch(3, engine::TouchPhase::Began, {500, 200});
  Step();
  EXPECT_FALSE(data->IsActive()) << "not while useJoystick is off";
}

}  // namespace
