/*
 * Checks how nested scopes become a tree of rows and which frames are counted. The profiler's
 * state is shared by the tests, so the fixture turns it on, times every frame and clears old data
 * before each one, then sets the period to 8 afterwards.
 */
#include "engine/core/profiler.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::profile {
namespace {

struct ProfilerTest : ::testing::Test {
  void SetUp() override {
    SetEnabled(true);
    SetSamplePeriod(1);
    Reset();
  }
  void TearDown() override { SetSamplePeriod(8); }
};

// The result points into rows, so the vector must outlive it; it is null when no name matches.
const Row* Find(const std::vector<Row>& rows, const std::string& name) {
  for (const Row& r : rows)
    if (name == r.name) return &r;
  return nullptr;
}

void Child() { RS_PROFILE_SCOPE("test child"); }

TEST_F(ProfilerTest, NestedScopesPrintAsATreeWithCallsPerFrame) {
  for (int f = 0; f < 4; ++f) {
    {
      RS_PROFILE_SCOPE("test root");
      Child();
      Child();
    }
    EndFrame();
  }
  auto rows = Breakdown();
  const Row* root = Find(rows, "test root");
  const Row* child = Find(rows, "test child");
  ASSERT_TRUE(root && child);
  EXPECT_EQ(root->depth, 0);
  EXPECT_EQ(child->depth, 1);
  // Both pointers lead into the same vector, so comparing them compares row order.
  EXPECT_LT(root, child);  // parents first
  // 8 calls over 4 frames make 2 per frame.
  EXPECT_DOUBLE_EQ(child->callsPerFrame, 2.0);
  EXPECT_GE(root->meanUs, child->meanUs);
  EXPECT_EQ(FramesCounted(), 4u);
  EXPECT_NE(FormatBreakdown(rows, 4).find("    test child"), std::string::npos);
}

TEST_F(ProfilerTest, AFrameEndsOnlyOutsideEveryScopeAndOnlyTimedFramesCount) {
  {
    RS_PROFILE_SCOPE("test outer");
    EndFrame();  // an inner loop's end of frame while the window's scope is open
    EXPECT_EQ(FramesCounted(), 0u);
  }
  EndFrame();
  EXPECT_EQ(FramesCounted(), 1u);

  SetSamplePeriod(4);
  Reset();
  for (int f = 0; f < 16; ++f) {
    { RS_PROFILE_SCOPE("test sampled"); }
    EndFrame();
  }
  // 16 frames at a period of 4 leave 4 timed ones, and calls are averaged over those alone: 4 / 4
  // = 1.
  EXPECT_EQ(FramesCounted(), 4u);
  EXPECT_DOUBLE_EQ(Find(Breakdown(), "test sampled")->callsPerFrame, 1.0);

  SetEnabled(false);
  Reset();
  { RS_PROFILE_SCOPE("test sampled"); }
  EndFrame();
  EXPECT_EQ(FramesCounted(), 0u);
}

}  // namespace
}  // namespace engine::profile
