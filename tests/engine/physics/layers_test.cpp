/*
 * Checks how PhysicsLayers turns a list of names and ignored pairs into layer numbers, masks and a
 * symmetric collision table, and how Build reports bad data.
 */
#include <gtest/gtest.h>

#include "engine/physics/layers.h"

namespace {

using engine::PhysicsLayers;

TEST(PhysicsLayers, NamesGiveLayersAndMasksAndIgnoredPairsClearBothRows) {
  PhysicsLayers layers;
  layers.layerNames = {"Default", "Player", "", "Enemy"};
  layers.ignoredPairs = {{"Player", "Enemy"}};
  ASSERT_TRUE(layers.Build());
  EXPECT_EQ(layers.NameToLayer("Enemy"), 3);
  EXPECT_EQ(layers.NameToLayer("Nobody"), -1);
  // A name that isn't found adds no bit: 2 + 8 = 10.
  EXPECT_EQ(layers.GetMask({"Player", "Enemy", "Nobody"}), (1 << 1) | (1 << 3));
  EXPECT_FALSE(layers.Collides(1, 3));
  EXPECT_FALSE(layers.Collides(3, 1));
  EXPECT_TRUE(layers.Collides(1, 1));
  uint32_t revision = layers.Revision();
  layers.SetCollision(3, 1, true);
  EXPECT_TRUE(layers.Collides(1, 3));
  // Each change should raise the revision, so a reader can tell that its copy is stale.
  EXPECT_GT(layers.Revision(), revision);
}

TEST(PhysicsLayers, BadDataNamesTheFileAndTheField) {
  PhysicsLayers layers;
  layers.SetPath("settings/physics.json");
  layers.layerNames = {"Default", "Player"};
  layers.ignoredPairs = {{"Player", "Player"}, {"Player", "Ghost"}};
  std::string error;
  EXPECT_FALSE(layers.Build(&error));
  // A layer paired with itself is accepted, so the complaint is about the second pair.
  EXPECT_EQ(error, "settings/physics.json: ignoredPairs[1].b: no layer named 'Ghost'");

  layers.ignoredPairs.clear();
  layers.layerNames = {"Default", "Player", "Player"};
  EXPECT_FALSE(layers.Build(&error));
  EXPECT_EQ(error, "settings/physics.json: layerNames[2]: 'Player' is already layer 1");
}

}  // namespace
