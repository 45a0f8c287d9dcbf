/*
 * Drives a TrailRenderer frame by frame and checks which points it keeps. The fixture puts one
 * trail on one node; MoveAndStep places the node, then steps the engine by 0.1 s so that the trail
 * samples the new position. Each case sets the trail's limits before its first step.
 */
#include <gtest/gtest.h>

#include "engine/render/trail_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

class TrailRendererTest : public testing::Test {
 protected:
  Engine engine;
  Node* node = engine.Scenes().CreateScene("s")->CreateNode("blade");
  TrailRenderer* trail = node->AddComponent<TrailRenderer>();
  void MoveAndStep(float x) {
    node->SetLocalPosition({x, 0, 0});
    engine.Step(0.1f);
  }
};

TEST_F(TrailRendererTest, RecordsAPointEachTimeTheNodeHasMovedFarEnough) {
  trail->minVertexDistance = 0.5f;
  trail->time = 10;
  // Distance counts from the last recorded point: 0.2 is too near to 0, 0.6 is kept, 0.7 is only
  // 0.1 further on, and 1.2 is 0.6 further on.
  for (float x : {0.0f, 0.2f, 0.6f, 0.7f, 1.2f}) MoveAndStep(x);
  ASSERT_EQ(trail->PositionCount(), 3);
  EXPECT_FLOAT_EQ(trail->GetPosition(1).x, 0.6f);
  EXPECT_FLOAT_EQ(trail->GetPosition(2).x, 1.2f);
  EXPECT_TRUE(trail->GetBounds().Contains({0.9f, 0, 0}));
}

TEST_F(TrailRendererTest, PointsFallOffAfterTheTrailTime) {
  trail->time = 0.25f;
  trail->minVertexDistance = 0;
  MoveAndStep(0);
  MoveAndStep(1);
  MoveAndStep(2);
  MoveAndStep(3);
  // Points older than 0.25 s are gone: only the last three frames' points remain.
  EXPECT_EQ(trail->PositionCount(), 3);
  // After four steps the points are 0.3, 0.2, 0.1 and 0 s old, so only x = 0 has expired.
  EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 1);
}

TEST_F(TrailRendererTest, ClearingForgetsEveryPointSoATrailSwitchedBackOnStartsEmpty) {
  trail->minVertexDistance = 0;
  MoveAndStep(0);
  MoveAndStep(1);
  node->SetActive(false);
  trail->Clear();
  EXPECT_EQ(trail->PositionCount(), 0);
  node->SetActive(true);
  MoveAndStep(5);
  ASSERT_EQ(trail->PositionCount(), 1);
  EXPECT_FLOAT_EQ(trail->GetPosition(0).x, 5);
}

TEST_F(TrailRendererTest, ANonEmittingTrailRecordsNothing) {
  trail->emitting = false;
  MoveAndStep(0);
  MoveAndStep(4);
  EXPECT_EQ(trail->PositionCount(), 0);
}

}  // namespace
