/*
 * Drives scene loading and unloading through a whole Engine, with a loader that makes up each
 * scene from its name, so no scene files are needed. The recorders on the scene roots write their
 * callbacks to the shared Trace(), which SetUp clears before each test. LoadScene returns an
 * operation that a later Step completes, while LoadSceneNow returns the scene at once; the tests
 * then compare the trace, the operation's result or the names of the loaded scenes.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "recorder.h"

namespace {

using namespace engine;
using test::Recorder;
using test::Trace;
using Lines = std::vector<std::string>;

class SceneManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    // Four frames of 0.01 s stay far below a fixed step of 1 s, so the expected trace holds no
    // fixed-update lines.
    engine.GetTime().fixedDeltaTime = 1.0f;
    // Each scene gets one root, named after it, with a recorder.
    engine.Scenes().SetLoader([](Scene& s, std::vector<std::unique_ptr<Node>>& roots, std::string& error) {
      // Fails before a root is made, so nothing may be left over from this load.
      if (s.Name() == "Broken") {
        error = "Broken.scene: nodes/0: unknown type";
        return false;
      }
      roots.push_back(std::make_unique<Node>(s.Name()));
      roots.back()->AddComponent<Recorder>();
      return true;
    });
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (Scene* s : engine.Scenes().LoadedScenes()) out.push_back(s->Name());
    return out;
  }
  Engine engine;
};

TEST_F(SceneManagerTest, AdditiveLoadsListScenesInLoadOrder) {
  engine.Scenes().LoadScene("Main", LoadMode::Single);
  SceneOperation op = engine.Scenes().LoadScene("Level1", LoadMode::Additive);
  EXPECT_FALSE(op.IsDone());
  engine.Step(0.01f);
  EXPECT_TRUE(op.Succeeded());
  EXPECT_EQ(Names(), (Lines{"Main", "Level1"}));
  EXPECT_EQ(op.GetScene()->Name(), "Level1");
}

TEST_F(SceneManagerTest, UnloadCompletesForAWaitingRoutineBeforeTheNextLoad) {
  engine.Scenes().LoadSceneNow("Main", LoadMode::Single);
  engine.Scenes().LoadSceneNow("Level1", LoadMode::Additive);
  // Drops the Awake and OnEnable lines of the two immediate loads.
  Trace().clear();
  auto swap = [](Engine& e) -> Routine {
    Trace().push_back("unload requested");
    co_await e.Scenes().UnloadScene("Level1");
    Trace().push_back("unload done");
    co_await e.Scenes().LoadScene("Level2", LoadMode::Additive);
    Trace().push_back("load done");
  };
  engine.Routines().Start(swap(engine));
  // Frame 1 updates both scenes and tears Level1 down after LateUpdate. Frame 2 resumes the
  // routine between Update and LateUpdate, then brings in Level2, which gets its first Update in
  // frame 3 before "load done".
  engine.StepFrames(4, 0.01f);
  EXPECT_EQ(Trace(),
            (Lines{"unload requested", "Main.Start",        "Level1.Start",     "Main.Update",      "Level1.Update",
                   "Main.LateUpdate",  "Level1.LateUpdate", "Level1.OnDisable", "Level1.OnDestroy", "Main.Update",
                   "unload done",      "Main.LateUpdate",   "Level2.Awake",     "Level2.OnEnable",  "Level2.Start",
                   "Main.Update",      "Level2.Update",     "load done",        "Main.LateUpdate",  "Level2.LateUpdate",
                   "Main.Update",      "Level2.Update",     "Main.LateUpdate",  "Level2.LateUpdate"}));
  EXPECT_EQ(Names(), (Lines{"Main", "Level2"}));
}

TEST_F(SceneManagerTest, SingleLoadKeepsOnlyPersistentNodes) {
  Scene* main = engine.Scenes().LoadSceneNow("Main", LoadMode::Single);
  Node* keeper = main->CreateNode("keeper");
  // A handle turns false once its node is destroyed, so both can be tested after the load.
  Handle<Node> kept(keeper), lost(main->Find("Main"));
  engine.Scenes().DontDestroyOnLoad(keeper);
  engine.Scenes().LoadSceneNow("Other", LoadMode::Single);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(kept->ActiveInHierarchy());
  EXPECT_FALSE(lost);
  EXPECT_EQ(Names(), (Lines{"Other"}));
}

TEST_F(SceneManagerTest, AFailedLoadCreatesNothingAndKeepsTheLoadedScenes) {
  engine.Scenes().LoadSceneNow("Main", LoadMode::Single);
  // Counted with Main loaded: an equal count later shows that the failed Single load neither left
  // objects behind nor destroyed Main's.
  size_t objects = Object::LiveCount();
  engine::log::Capture capture;
  SceneOperation op = engine.Scenes().LoadScene("Broken", LoadMode::Single);
  engine.Step(0.01f);
  EXPECT_TRUE(op.IsDone());
  EXPECT_FALSE(op.Succeeded());
  EXPECT_EQ(op.Error(), "Broken.scene: nodes/0: unknown type");
  EXPECT_TRUE(capture.Contains("Broken.scene", engine::log::Level::Error));
  EXPECT_EQ(Names(), (Lines{"Main"}));
  EXPECT_EQ(Object::LiveCount(), objects);
}

TEST_F(SceneManagerTest, UnloadingASceneThatIsNotLoadedReportsIt) {
  SceneOperation op = engine.Scenes().UnloadScene("Nowhere");
  // No Step is needed: with nothing to unload, the operation comes back finished.
  EXPECT_TRUE(op.IsDone());
  EXPECT_EQ(op.Error(), "the scene 'Nowhere' is not loaded");
}

}  // namespace
