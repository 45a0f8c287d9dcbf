// Scene helper components: the counting number text, material blinks and routine chains.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/foundation/helpers/routine_chain.h"
#include "game/foundation/helpers/blink_material_color.h"
#include "game/foundation/helpers/int_data_text.h"
#include "tests/game/support/game_test.h"

namespace {

using namespace Utils;
using gametest::GameTest;

// Each test builds nodes in a new scene, steps the engine frame by frame and compares what the
// components have done by then. Values go from a data asset to a text, from a blink to a
// renderer's emission colour, and from chain steps to a log of strings. The step counts matter:
// some checks must land midway through an animation, others after it has run out.
class SceneComponents : public GameTest {
 protected:
  engine::Scene* scene = engine->Scenes().CreateScene("s");
};

TEST_F(SceneComponents, ANumberTextShowsChangesAtOnceUntilItsFirstFrameThenCounts) {
  auto* kills = MakeAsset<Data::IntScriptableData>("enemiesKilled");
  kills->SetValue(2);
  engine::Node* n = scene->CreateNode("counter");
  // The node stays inactive while the fields are filled in, so the text first becomes active with
  // its data, offset and duration already set.
  n->SetActive(false);
  n->AddComponent<engine::Text>()->SetText("Kills {0}");
  auto* text = n->AddComponent<IntDataText>();
  text->data = kills;
  text->animate = true;
  text->animateDuration = 0.5f;
  text->offset = 10;
  n->SetActive(true);
  EXPECT_EQ(n->GetComponent<engine::Text>()->GetText(), "Kills 12");
  kills->SetValue(4);  // before the first frame: at once
  EXPECT_EQ(text->CurrentValue(), 14);
  // This frame ends the at-once phase. The change to 8 is then counted over 0.5 s, from 14 up to 8
  // + 10 = 18.
  Step();
  kills->SetValue(8);
  std::vector<int32_t> shown;
  text->onValueChanged.AddListener([&](const int32_t& v) { shown.push_back(v); });
  Step(40);
  ASSERT_FALSE(shown.empty());
  // It counts on from what was shown, up to the new value: the offset is added once, so no
  // number above 18 (a count from 14 + 10 = 24) ever shows, and none goes back.
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], 14) << "step " << i;
    EXPECT_LE(shown[i], 18) << "step " << i;
    if (i > 0) { EXPECT_GE(shown[i], shown[i - 1]) << "step " << i; }
  }
  EXPECT_EQ(shown.back(), 18);
  EXPECT_EQ(n->GetComponent<engine::Text>()->GetText(), "Kills 18");
}

TEST_F(SceneComponents, ASecondBlinkFinishesTheFirstAtOnceAndEndsOnTheOriginalColour) {
  auto* material = MakeAsset<engine::Material>("red");
  engine::Node* n = scene->CreateNode("crate");
  auto* renderer = n->AddComponent<engine::MeshRenderer>();
  renderer->material = material;
  const engine::Color original = renderer->GetMaterial()->GetColor(engine::Material::kEmissionColor);
  auto* blink = n->AddComponent<BlinkMaterialColor>();
  blink->renderers = {renderer};
  blink->Blink();
  Step(5);
  EXPECT_NE(renderer->GetMaterial()->GetColor(engine::Material::kEmissionColor), original);
  // By the time this returns the original colour is back and a new blink is running. A blink that
  // took the midway colour as its original would end on the wrong one.
  blink->Blink();
  EXPECT_EQ(renderer->GetMaterial()->GetColor(engine::Material::kEmissionColor), original);
  EXPECT_TRUE(blink->IsBlinking());
  Step(60);
  EXPECT_FALSE(blink->IsBlinking());
  EXPECT_EQ(renderer->GetMaterial()->GetColor(engine::Material::kEmissionColor), original);
  EXPECT_EQ(material->GetColor(engine::Material::kEmissionColor), original);  // the shared one is untouched
}

// Waits n frames, then logs its name. The name is taken by value because the coroutine outlives
// the call; the log is a pointer and must outlive the routine.
engine::Routine Frames(int n, std::vector<std::string>* log, std::string what) {
  for (int i = 0; i < n; ++i) co_await engine::NextFrame{};
  log->push_back(what);
}

TEST_F(SceneComponents, AChainRunsItsStepsInOrderAndItsParallelStepWaitsForAll) {
  auto* owner = scene->CreateNode("o")->AddComponent<engine::Component>();
  std::vector<std::string> log;
  Extensions::Chain inner(*owner);
  inner.Call([&] { log.push_back("inner"); });
  // The quick branch waits 1 frame and the slow one 3, so "quick" is logged first though listed
  // second, and "inner" has to wait for "slow".
  Extensions::StartChain(*owner)
      .Call([&] { log.push_back("start"); })
      .Parallel({[&] { return Frames(3, &log, "slow"); }, [&] { return Frames(1, &log, "quick"); }})
      .Wait(0.1f)
      .Sequence(inner)
      .Call([&] { log.push_back("end"); })
      .Start();
  Step(20);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "quick", "slow", "inner", "end"}));
}

}  // namespace
