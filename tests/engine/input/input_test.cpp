/*
 * Drives the input module by hand: injected touches and keys wait in a queue until Frame() steps
 * the engine, and the queries then describe that frame. A test therefore injects first, steps
 * once, and reads phases, deltas or key edges before the next step replaces them. FreeFingerId is
 * the exception, since it also looks at events still waiting.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using namespace engine;

class InputTest : public testing::Test {
 protected:
  Engine engine;
  // Bound to the engine declared above it; members are initialised in order, so the engine has to
  // stay first.
  Input& input = GetInput(engine);
  void Frame() { engine.Step(1.0f / 60.0f); }
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrameAndIsGoneAfterItEnds) {
  input.InjectTouch(3, TouchPhase::Began, {100, 200});
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).fingerId, 3);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

  // With no new event a finger that is down turns Stationary and its delta falls back to zero.
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(0));

  input.InjectTouch(3, TouchPhase::Moved, {110, 205});
  input.InjectTouch(3, TouchPhase::Moved, {130, 215});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
  // Both moves fall in one frame, so the delta spans them: (130, 215) minus last frame's (100,
  // 200).
  EXPECT_EQ(input.GetTouch(0).deltaPosition, Vec2(30, 15));
  EXPECT_EQ(input.GetTouch(0).startPosition, Vec2(100, 200));

  input.InjectTouch(3, TouchPhase::Ended, {130, 215});
  Frame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch stays listed for the one frame that reports it.
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, ATapWithinOneFrameKeepsBothEventsInOrder) {
  input.InjectTouch(0, TouchPhase::Began, {5, 5});
  input.InjectTouch(0, TouchPhase::Ended, {5, 5});
  Frame();
  ASSERT_EQ(input.FrameEvents().size(), 2u);
  EXPECT_EQ(input.FrameEvents()[0].phase, TouchPhase::Began);
  EXPECT_EQ(input.FrameEvents()[1].phase, TouchPhase::Ended);
  // The touch itself holds just the last phase of the frame; the event list is where the Began
  // survives.
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_TRUE(input.FrameEvents().empty());
}

TEST_F(InputTest, SeveralFingersAreListedByIdAndTheFreeIdIsTheLowestUnused) {
  input.InjectTouch(2, TouchPhase::Began, {1, 1});
  input.InjectTouch(0, TouchPhase::Began, {2, 2});
  EXPECT_EQ(input.FreeFingerId(), 1);  // pending events count
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  // Finger 2 went down first, but the list is sorted by id.
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 2);
  EXPECT_EQ(input.FindTouch(2)->position, Vec2(1, 1));
  input.InjectTouch(0, TouchPhase::Ended, {2, 2});
  // The queued end frees id 0 before a frame has run.
  EXPECT_EQ(input.FreeFingerId(), 0);
}

TEST_F(InputTest, MovesAndEndsOfAFingerThatIsNotDownMeanNothing) {
  input.InjectTouch(7, TouchPhase::Moved, {1, 1});
  input.InjectTouch(7, TouchPhase::Ended, {1, 1});
  Frame();
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_TRUE(input.FrameEvents().empty());
}

TEST_F(InputTest, CancelingEndsEveryOpenTouchIncludingOnesStillQueued) {
  input.InjectTouch(0, TouchPhase::Began, {1, 1});
  Frame();
  input.InjectTouch(1, TouchPhase::Began, {9, 9});
  input.CancelAllTouches();
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
  // Finger 1 began and was canceled within the same frame, and it is still listed, so a listener
  // sees it close.
  EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, KeysReportDownAndUpForOneFrameAndHeldInBetween) {
  input.InjectKey(Key::Space, true);
  Frame();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));
  Frame();
  EXPECT_FALSE(input.GetKeyDown(Key::Space));
  EXPECT_TRUE(input.GetKey(Key::Space));
  input.InjectKey(Key::Space, false);
  Frame();
  EXPECT_TRUE(input.GetKeyUp(Key::Space));
  EXPECT_FALSE(input.GetKey(Key::Space));
  // Key::Count reads as not held.
  EXPECT_FALSE(input.GetKey(Key::Count));
}

}  // namespace
