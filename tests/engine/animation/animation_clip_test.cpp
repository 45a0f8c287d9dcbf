// Clips on an animator: poses on nodes by path, component fields by type and name, timed events.
#include "animation_fixture.h"
#include "engine/core/log.h"

namespace {

using namespace engine;
using test::AnimationTest;
using test::Receiver;

// Adds Arm and Arm/Hand below the animated node. Track paths start below that node, so they leave
// out its own name. The hand gets a Receiver of its own as the target for property tracks, while
// the event tests count calls on the fixture's receiver.
class ClipPlayback : public AnimationTest {
 protected:
  void SetUp() override {
    arm = node->CreateChild("Arm");
    hand = arm->CreateChild("Hand");
    hand->AddComponent<Receiver>();
  }
  Node* arm = nullptr;
  Node* hand = nullptr;
};

// After 0.25 s of a 1 s clip each track is a quarter of the way: y is 2 * 0.25 = 0.5, the angle is
// 90 * 0.25 = 22.5 degrees, and alpha, falling from 1 to 0, is 0.75.
TEST_F(ClipPlayback, TracksPoseNodesByPathAndFieldsByTypeAndName) {
  AnimationClip* clip = Clip("wave", 1);
  TransformTrack& t = clip->tracks.emplace_back();
  t.path = "Arm/Hand";
  t.position = {{0, {0, 0, 0}}, {1, {0, 2, 0}}};
  t.rotation = {{0, Quat(1, 0, 0, 0)}, {1, glm::angleAxis(glm::radians(90.0f), kUp)}};
  PropertyTrack& p = clip->properties.emplace_back();
  p.path = "Arm/Hand";
  p.type = "TestReceiver";
  p.field = "alpha";
  p.curve = Curve::Linear(0, 1, 1, 0);
  State("Wave", clip);
  Start();
  engine.Step(0.25f);
  EXPECT_NEAR(hand->LocalPosition().y, 0.5f, 1e-4f);
  EXPECT_NEAR(glm::degrees(glm::angle(hand->LocalRotation())), 22.5f, 0.01f);
  EXPECT_NEAR(hand->GetComponent<Receiver>()->alpha, 0.75f, 1e-4f);
  engine.StepFrames(3, 0.3f);  // loops: 1.15 s is 0.15 into the second pass
  EXPECT_NEAR(hand->LocalPosition().y, 2 * 0.15f, 1e-3f);
}

// The valid track stands between the two broken entries, so reaching y = 3 shows that a bad path
// does not stop the tracks after it. Three frames and two faults must give two warnings, not six.
TEST_F(ClipPlayback, MissingNodesAndFieldsWarnOnceAndTheRestStillPlays) {
  AnimationClip* clip = Clip("broken", 1);
  clip->tracks.push_back({"Arm/Elbow", {{0, Vec3(1)}}, {}, {}});
  clip->tracks.push_back({"Arm", {{0, Vec3(0, 3, 0)}}, {}, {}});
  clip->properties.push_back({"Arm/Hand", "TestReceiver", "beta", Curve::Constant(1)});
  State("Play", clip);
  // Capturing begins before Start so that warnings raised while starting are counted too.
  log::Capture capture;
  Start();
  Frames(3);
  EXPECT_EQ(arm->LocalPosition().y, 3.0f);
  EXPECT_EQ(capture.Count(log::Level::Warn), 2u);
  EXPECT_TRUE(capture.Contains("'broken': tracks[0].path: no node 'Arm/Elbow' below 'Enemy'"));
  EXPECT_TRUE(capture.Contains("properties[0].field: TestReceiver has no float, int or bool field 'beta'"));
}

TEST_F(ClipPlayback, EventsCallTheirMethodOncePerPassAlsoWhenLooping) {
  AnimationClip* loop = Clip("fire", 1);
  loop->events.push_back({0.5f, "Hit"});
  State("Firing", loop);
  Start();
  Frames(200);  // 3.33 s: passes at 0.5, 1.5, 2.5
  EXPECT_EQ(receiver->calls, 3);
  // This step goes from 3.33 to 3.53 without landing on 3.5, so an event has to fire when its time
  // is passed, not only when it is met exactly.
  engine.Step(0.2f);   // 3.53: a fourth
  engine.Step(0.25f);  // 3.78: nothing new
  EXPECT_EQ(receiver->calls, 4);
}

// 120 frames are about 2 s, four lengths of this clip, so a looping state would have called Hit
// several times. The event at time 0 is the edge case: it must not be missed on the first frame.
TEST_F(ClipPlayback, EventsCarryTheirArgumentFireAtTheStartAndOnceInAStateThatDoesNotLoop) {
  AnimationClip* once = Clip("attack", 0.5f);
  once->events.push_back({0, "Hit"});
  AnimationEvent give{0.3f, "Give", EventArgument::Int, 7};
  once->events.push_back(give);
  State("Attack", once, false);
  Start();
  Frames(120);
  EXPECT_EQ(receiver->calls, 1);
  EXPECT_EQ(receiver->last, 7);
  animator->Play("Attack", 0, 0);  // again from the start: a new pass
  Frames(60);
  EXPECT_EQ(receiver->calls, 2);
}

// One second holds about five passes of this 0.2 s clip. The event comes due on each, yet one
// warning is allowed.
TEST_F(ClipPlayback, AnEventNobodyReceivesWarnsOnce) {
  AnimationClip* clip = Clip("strike", 0.2f);
  clip->events.push_back({0.1f, "AttackHit"});
  State("Strike", clip);
  log::Capture capture;
  Start();
  Frames(60);
  EXPECT_EQ(capture.Count(log::Level::Warn), 1u);
  EXPECT_TRUE(capture.Contains("calls 'AttackHit', which no component on 'Enemy' has"));
}

TEST_F(ClipPlayback, ABlendMixesThePosesOfBothStates) {
  Parameter("Go", ParameterType::Trigger);
  AnimationClip* low = Clip("low", 1);
  low->tracks.push_back({"Arm", {{0, Vec3(0)}}, {}, {}});
  AnimationClip* high = Clip("high", 1);
  high->tracks.push_back({"Arm", {{0, Vec3(0, 4, 0)}}, {}, {}});
  // The transition names High before that state is added, so the name can only be resolved later.
  On(State("Low", low).transitions, "High", "Go", 0.4f);
  State("High", high);
  Start();
  Frames(1);
  animator->SetTrigger("Go");
  // The blend begins in this step and the next one advances it by 0.1 of its 0.4 s. That gives a
  // weight of 0.25 and a height of 4 * 0.25 = 1.
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_NEAR(arm->LocalPosition().y, 4 * 0.25f, 1e-3f) << "a quarter of the way through the blend";
}

// Needs no engine or animator. The rotation keys run 0.5 then 0.2, so the second, index 1, is the
// one reported. Length still works on the rejected clip and takes the latest key of either list,
// the position's at 1.
TEST(AnimationClipData, KeysOutOfOrderAreReportedWithTheFileAndField) {
  AnimationClip clip;
  clip.SetPath("clips/run.json");
  clip.tracks.push_back(
      {"Hips", {{0, Vec3(0)}, {1, Vec3(1)}}, {{0.5f, Quat(1, 0, 0, 0)}, {0.2f, Quat(1, 0, 0, 0)}}, {}});
  std::string error;
  EXPECT_FALSE(clip.Validate(&error));
  EXPECT_EQ(error, "clips/run.json: tracks[0].rotation[1].time: keys go back in time (0.2 after 0.5)");
  EXPECT_FLOAT_EQ(clip.Length(), 1.0f) << "the last key";
}

}  // namespace
