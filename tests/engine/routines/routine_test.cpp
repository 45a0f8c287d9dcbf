/*
 * Runs coroutines on the engine's routine scheduler and checks on which frame they get past their
 * waits. A routine runs at once up to its first wait, on frame 0 if no frame has been stepped, and
 * goes on as Frames steps the engine by 0.1 s at a time. Most bodies are lambdas that capture by
 * reference; the captures stay in the lambda object and not in the coroutine, so the lambda has to
 * be a named local that outlives the routine's last resume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// Each routine logs "<label>@<frame>" at the points it reaches.
class RoutineTest : public testing::Test {
 protected:
  // The longest test steps 7 frames, or 0.7 s, so game time stays short of one fixed step.
  void SetUp() override { engine.GetTime().fixedDeltaTime = 1.0f; }
  void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(engine.GetTime().frameCount)); }
  void Frames(int n) { engine.StepFrames(n, 0.1f); }

  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("test");
  std::vector<std::string> marks;
};

using Marks = std::vector<std::string>;

TEST_F(RoutineTest, EachWaitResumesOnTheFrameItIsMet) {
  bool flag = false;
  auto r = [&]() -> Routine {
    Mark("start");
    co_await NextFrame{};
    Mark("next");
    // The wait begins on frame 1 at 0.1 s and is due at 0.35 s: frame 3 is at 0.3 s, so it ends on
    // frame 4.
    co_await WaitForSeconds{0.25f};  // game time 0.1 per frame: met at t >= frame-start + 0.25
    Mark("seconds");
    co_await WaitUntil{[&] { return flag; }};
    Mark("until");
    co_await WaitWhile{[&] { return flag; }};
    Mark("while");
    co_await EndOfFrame{};
    Mark("end of frame");
  };
  engine.Routines().Start(r());
  Frames(5);
  // The flag changes between frames, so the waiting routine sees it on the following frame, 6.
  // WaitWhile then starts with the flag still true and has to wait for frame 7.
  flag = true;
  Frames(1);
  flag = false;
  Frames(1);
  EXPECT_EQ(marks, (Marks{"start@0", "next@1", "seconds@4", "until@6", "while@7", "end of frame@7"}));
}

TEST_F(RoutineTest, ANamedConditionMayOwnWhatItCaptures) {
  std::string wanted = "go";
  std::string said;
  auto r = [&]() -> Routine {
    // The condition holds its own copy of the string and lives in a local of the coroutine, so
    // both must survive the suspensions until the third frame finds the words equal.
    auto heard = WaitUntil{[&said, wanted] { return said == wanted; }};
    co_await heard;
    Mark("heard " + wanted);
  };
  engine.Routines().Start(r());
  Frames(2);
  said = "go";
  Frames(1);
  EXPECT_EQ(marks, (Marks{"heard go@3"}));
}

TEST_F(RoutineTest, GameTimeWaitsFreezeWithTheTimeScaleAndRealTimeWaitsDoNot) {
  auto game = [&]() -> Routine {
    co_await WaitForSeconds{0.15f};
    Mark("game");
  };
  auto real = [&]() -> Routine {
    co_await WaitForSecondsRealtime{0.15f};
    Mark("real");
  };
  // With the scale at 0 the five frames add nothing to game time, while the real-time wait of 0.15
  // s is over after two frames of 0.1 s. Once the scale is 1 again, the game wait needs its own
  // two frames, 6 and 7.
  engine.GetTime().timeScale = 0;
  engine.Routines().Start(game());
  engine.Routines().Start(real());
  Frames(5);
  EXPECT_EQ(marks, (Marks{"real@2"}));
  engine.GetTime().timeScale = 1;
  Frames(2);
  EXPECT_EQ(marks, (Marks{"real@2", "game@7"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAtOnceAndResumesWhenItEnds) {
  auto child = [&](int frames) -> Routine {
    Mark("child");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    Mark("child done");
  };
  auto parent = [&]() -> Routine {
    co_await child(0);  // ends without waiting: the parent goes straight on
    Mark("after instant child");
    // This child starts on frame 0 and passes two NextFrame waits, so it ends on frame 2 and the
    // parent resumes within that same frame.
    co_await child(2);
    Mark("after child");
  };
  engine.Routines().Start(parent());
  Frames(3);
  EXPECT_EQ(marks,
            (Marks{"child@0", "child done@0", "after instant child@0", "child@0", "child done@2", "after child@2"}));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForARoutineStartedElsewhere) {
  auto worker = [&]() -> Routine {
    co_await WaitForSeconds{0.2f};
    Mark("worker");
  };
  RoutineHandle w = engine.Routines().Start(worker());
  auto waiter = [&]() -> Routine {
    co_await w;
    Mark("waiter");
    co_await w;  // already over: no wait
    Mark("again");
  };
  engine.Routines().Start(waiter());
  Frames(4);
  EXPECT_EQ(marks, (Marks{"worker@2", "waiter@2", "again@2"}));
}

TEST_F(RoutineTest, StoppingAParentStopsTheChildItAwaits) {
  bool childCleaned = false;
  // Lives in the child's coroutine frame, so its destructor shows when that frame is destroyed,
  // even though the endless loop never exits by itself.
  struct Cleanup {
    bool* flag;
    ~Cleanup() { *flag = true; }
  };
  auto child = [&]() -> Routine {
    Cleanup c{&childCleaned};
    for (;;) co_await NextFrame{};
  };
  auto parent = [&]() -> Routine {
    co_await child();
    Mark("parent resumed");
  };
  RoutineHandle p = engine.Routines().Start(parent());
  Frames(2);
  // Parent and awaited child count as two separate routines.
  EXPECT_EQ(engine.Routines().ActiveCount(), 2u);
  // Stop takes effect before it returns: the child's locals are destroyed here, without another
  // frame being stepped.
  p.Stop();
  EXPECT_TRUE(childCleaned);
  EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
  Frames(2);
  EXPECT_TRUE(marks.empty());
}

TEST_F(RoutineTest, StopAllOfAComponentLeavesOtherRoutinesRunning) {
  struct Owner : Component {};
  auto* a = scene->CreateNode("a")->AddComponent<Owner>();
  auto* b = scene->CreateNode("b")->AddComponent<Owner>();
  // The name is taken by value because a coroutine keeps its parameters in its own frame. A
  // reference would dangle after the first wait, once the caller's temporary string is gone.
  auto loop = [&](std::string name) -> Routine {
    for (;;) {
      co_await NextFrame{};
      Mark(name);
    }
  };
  a->StartRoutine(loop("a1"));
  a->StartRoutine(loop("a2"));
  b->StartRoutine(loop("b"));
  a->StopAllRoutines();
  Frames(1);
  EXPECT_EQ(marks, (Marks{"b@1"}));
}

TEST_F(RoutineTest, ARoutineWhoseOwnerIsDestroyedNeverResumes) {
  struct Owner : Component {};
  Node* n = scene->CreateNode("a");
  auto* a = n->AddComponent<Owner>();
  auto r = [&]() -> Routine {
    co_await WaitForSeconds{0.15f};  // due on frame 2; the node goes at the end of frame 1
    Mark("resumed");
  };
  a->StartRoutine(r());
  // Destroy is deferred, yet the routine must be gone from the scheduler afterwards and not just
  // left asleep, hence the count of 0.
  engine.Destroy(n);
  Frames(3);
  EXPECT_TRUE(marks.empty());
  EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndAnExceptionEndsOnlyThatRoutine) {
  // Captured by reference, since it gets its value only when Start returns. The stopper waits a
  // frame before using it; without that wait it would stop an empty handle.
  RoutineHandle self;
  auto stopper = [&]() -> Routine {
    co_await NextFrame{};
    self.Stop();
    Mark("after stop");  // runs on until the next wait
    co_await NextFrame{};
    Mark("never");
  };
  auto thrower = [&]() -> Routine {
    co_await NextFrame{};
    // The scheduler catches this and logs it as an error, so the exception does not escape from
    // Frames.
    throw std::runtime_error("bad step");
  };
  self = engine.Routines().Start(stopper());
  engine::log::Capture capture;
  engine.Routines().Start(thrower());
  Frames(3);
  EXPECT_EQ(marks, (Marks{"after stop@1"}));
  EXPECT_TRUE(capture.Contains("bad step", engine::log::Level::Error));
  EXPECT_EQ(engine.Routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefusedWithAnError) {
  struct Owner : Component {};
  Node* n = scene->CreateNode("sleeper");
  auto* o = n->AddComponent<Owner>();
  n->SetActive(false);
  engine::log::Capture capture;
  auto r = []() -> Routine { co_return; };
  // A refused start does not throw: the caller gets a handle that is not running, and the log
  // names the node.
  RoutineHandle h = o->StartRoutine(r());
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(capture.Contains("'sleeper' is inactive"));
}

}  // namespace
