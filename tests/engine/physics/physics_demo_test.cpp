/*
 * Passes 600 to the physics demo and expects zero back.
 */
#include <gtest/gtest.h>

#include "app/physics_demo.h"

TEST(PhysicsDemo, CratesLandTheWalkerArrivesAndItsEventsFire) { EXPECT_EQ(RunPhysicsDemo(600), 0); }
