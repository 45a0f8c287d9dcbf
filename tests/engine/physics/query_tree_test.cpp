#include "engine/physics/query_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine::physics_detail {
namespace {

// A row of unit boxes along x, their layers taking turns through 1, 2 and 4, so that every
// spatial neighbourhood mixes layers and only the layer bits can keep a walk out of them.
std::vector<TreeBox> Row(int n) {
  std::vector<TreeBox> boxes;
  for (int i = 0; i < n; ++i) boxes.push_back({Vec3(float(i), 0, 0), Vec3(float(i) + 1, 1, 1), 1u << (i % 3)});
  return boxes;
}

// A leaf is handed to the caller only when its layer is in the mask: neighbours of other
// layers never share a leaf node, so no exact test is paid for them either.
TEST(QueryTree, MaskedWalksNeverVisitALeafOfAnExcludedLayerAndStillFindEveryIncludedOne) {
  const std::vector<TreeBox> boxes = Row(60);
  QueryTree tree;
  tree.Build(boxes);
  for (uint32_t mask : {1u, 2u, 4u, 5u, 7u, 8u}) {
    std::set<uint32_t> rayLeaves, overlapLeaves;
    float length = 100;
    tree.Ray(Vec3(-1, 0.5f, 0.5f), Vec3(1, 0, 0), length, mask, [&](uint32_t i) { rayLeaves.insert(i); });
    tree.Overlap({Vec3(-1), Vec3(100)}, mask, [&](uint32_t i) { return overlapLeaves.insert(i), true; });
    std::set<uint32_t> wanted;
    for (uint32_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].layerBit & mask) wanted.insert(i);
    EXPECT_EQ(rayLeaves, wanted) << "mask " << mask;
    EXPECT_EQ(overlapLeaves, wanted) << "mask " << mask;
  }
}

TEST(QueryTree, RefitTakesUpABoxThatChangedItsLayer) {
  std::vector<TreeBox> boxes = Row(9);
  QueryTree tree;
  tree.Build(boxes);
  boxes[0].layerBit = 8;
  tree.Refit(boxes);
  std::vector<uint32_t> seen;
  tree.Overlap({Vec3(-1), Vec3(100)}, 8u, [&](uint32_t i) { return seen.push_back(i), true; });
  EXPECT_EQ(seen, std::vector<uint32_t>{0});
  EXPECT_EQ(tree.LayersOf(0), 1u | 2u | 4u | 8u);
}

}  // namespace
}  // namespace engine::physics_detail
