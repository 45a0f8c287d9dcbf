// Surfaces built from a level's static colliders, agents walking on them.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/navigation/nav_backend.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;

// The initialisers at the end run in declaration order: the scene comes from the engine and the
// level from the scene, so these three must keep their order. Boxes become children of the level,
// the node that carries the surface, while agents are created directly in the scene.
class Navigation : public testing::Test {
 protected:
  BoxCollider* Box(const char* name, Vec3 position, Vec3 size) {
    Node* n = level->CreateChild(name);
    n->SetPosition(position);
    auto* b = n->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  NavMeshAgent* Agent(const char* name, Vec3 position) {
    Node* n = scene->CreateNode(name);
    n->SetPosition(position);
    n->AddComponent<CapsuleCollider>();  // an enemy's own collider: must not block its walk
    return n->AddComponent<NavMeshAgent>();
  }
  // A 20 x 20 floor.
  NavMeshSurface* Floor() {
    // Centred half a unit down and one unit high, the floor has its top at y = 0, the height that
    // the tests expect. It reaches from -10 to 10 in x and z.
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    return level->AddComponent<NavMeshSurface>();
  }
  void Frames(int n) { engine.StepFrames(n, 1.0f / 60); }

  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("level");
  Node* level = scene->CreateNode("Level");
};

TEST_F(Navigation, TheSurfaceBuildsFromStaticCollidersOnly) {
  NavMeshSurface* surface = Floor();
  // The wall covers z from -6 to 6, which leaves a passage 4 wide between each end and the edge of
  // the floor.
  Box("wall", {0, 1, 0}, {1, 2, 12});
  BoxCollider* crate = Box("crate", {5, 0.5f, 5}, Vec3(1));
  crate->GetNode()->AddComponent<Rigidbody>();
  Box("zone", {-5, 0.5f, 5}, Vec3(2))->isTrigger = true;
  Box("ghost", {-5, 0.5f, -5}, Vec3(2))->GetNode()->SetLayer(3);
  // Clears only bit 3, the layer that the ghost box was just put on.
  surface->layerMask = ~(1 << 3);
  nav::Geometry geometry;
  surface->CollectGeometry(geometry);
  // A box is 12 triangles, so two boxes give 24. Each of the three others would add 12 more if it
  // slipped in.
  EXPECT_EQ(geometry.TriangleCount(), 24u) << "floor and wall: body, trigger and masked layer left out";

  ASSERT_TRUE(surface->BuildNavMesh());
  std::vector<Vec3> corners;
  NavigationWorld& nav = GetNavigationWorld(engine);
  ASSERT_TRUE(nav.CalculatePath({-4, 0, 0}, {4, 0, 0}, corners));
  EXPECT_GT(corners.size(), 2u) << "the wall is walked round";
  // The first and last corners are the start and the goal, so only those in between are checked
  // against the wall's end at 6.
  for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GT(std::abs(corners[i].z), 6.0f) << "past the wall's end";
  Vec3 onMesh;
  // The wall is 0.5 thick to either side of this point, so a search radius of 0.3 cannot reach the
  // open floor.
  EXPECT_FALSE(nav.SamplePosition({0, 0.1f, 0}, 0.3f, onMesh)) << "inside the wall";
  EXPECT_TRUE(nav.SamplePosition({3, 1, 3}, 2, onMesh));
  EXPECT_NEAR(onMesh.y, 0.0f, 0.15f);
}

TEST_F(Navigation, AnAgentWalksToItsDestinationAndStopsAtItsStoppingDistance) {
  NavMeshSurface* surface = Floor();
  Box("wall", {0, 1, 0}, {1, 2, 12});
  surface->BuildNavMesh();
  NavMeshAgent* agent = Agent("enemy", {-7, 0, 0});
  agent->stoppingDistance = 2;
  agent->speed = 3;
  Frames(1);
  ASSERT_TRUE(agent->SetDestination({7, 0, 0}));
  Frames(2);
  EXPECT_TRUE(agent->HasPath());
  // The straight line is 14 long. Round the wall's end at z = 6 it is at least 2 * sqrt(49 + 36),
  // about 18.4, so a value above 18 rules out a path through the wall.
  EXPECT_GT(agent->RemainingDistance(), 18.0f) << "round the wall";
  // 600 frames are 10 s, enough for 30 units at speed 3, so the agent has long arrived when it is
  // checked.
  Frames(600);
  Vec3 p = agent->GetNode()->Position();
  EXPECT_NEAR(glm::length(Vec3(7, 0, 0) - p), 2.0f, 0.25f);
  EXPECT_LT(glm::length(agent->Velocity()), 0.05f);
  EXPECT_TRUE(agent->HasPath()) << "arrived agents keep their path";
  EXPECT_NEAR(agent->RemainingDistance(), 2.0f, 0.25f);
  EXPECT_GT(glm::dot(agent->GetNode()->Forward(), Vec3(1, 0, 0)), 0.5f) << "it turned to face its way";

  agent->stoppingDistance = 0;
  agent->SetDestination({7, 0, 2});
  Frames(300);
  EXPECT_NEAR(glm::length(Vec3(7, 0, 2) - agent->GetNode()->Position()), 0.0f, 0.15f);
}

TEST_F(Navigation, TwoAgentsWalkingHeadOnPassEachOther) {
  Floor()->BuildNavMesh();
  NavMeshAgent* a = Agent("a", {-6, 0, 0});
  // The small sideways offset keeps the two from being exactly in line.
  NavMeshAgent* b = Agent("b", {6, 0, 0.05f});
  Frames(1);
  a->SetDestination({6, 0, 0});
  b->SetDestination({-6, 0, 0});
  // Starts above any distance possible on the floor, whose diagonal is about 28, so the first
  // frame replaces it.
  float closest = 100;
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    closest = std::min(closest, glm::length(a->GetNode()->Position() - b->GetNode()->Position()));
  }
  EXPECT_GT(closest, 0.8f) << "radius 0.5 each: they kept (nearly) clear";
  EXPECT_LT(glm::length(a->GetNode()->Position() - Vec3(6, 0, 0)), 0.5f);
  EXPECT_LT(glm::length(b->GetNode()->Position() - Vec3(-6, 0, 0)), 0.5f);
}

TEST_F(Navigation, ALevelWithoutASurfaceRunsWithAgentsStandingAndOneWarning) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  NavMeshAgent* a = Agent("a", {0, 0, 0});
  NavMeshAgent* b = Agent("b", {2, 0, 0});
  log::Capture capture;
  EXPECT_FALSE(a->SetDestination({5, 0, 5}));
  b->SetDestination({-5, 0, 5});
  Frames(120);
  EXPECT_EQ(a->GetNode()->Position(), Vec3(0, 0, 0));
  EXPECT_FALSE(a->HasPath());
  EXPECT_EQ(a->Velocity(), Vec3(0));
  // Two agents, two refused destinations and 120 frames must still give a single warning, not one
  // per agent, call or frame.
  EXPECT_EQ(capture.Count(log::Level::Warn), 1u);
  EXPECT_EQ(capture.Count(log::Level::Error), 0u);
}

TEST_F(Navigation, ASurfaceWithNothingToWalkOnSaysSoAndNamesItsNode) {
  log::Capture capture;
  EXPECT_FALSE(level->AddComponent<NavMeshSurface>()->BuildNavMesh());
  EXPECT_TRUE(capture.Contains("NavMeshSurface on 'Level': no static colliders", log::Level::Error));
}

TEST_F(Navigation, WarpAndOutsideMovesPutTheAgentWhereTheNodeIsAndRebuildsKeepItWalking) {
  NavMeshSurface* surface = Floor();
  surface->BuildNavMesh();
  NavMeshAgent* agent = Agent("enemy", {-7, 0, -7});
  Frames(1);
  agent->SetDestination({7, 0, -7});
  Frames(30);
  EXPECT_TRUE(agent->Warp({0, 3, 5}));
  EXPECT_FALSE(agent->HasPath());
  EXPECT_NEAR(agent->GetNode()->Position().y, 0.0f, 0.15f) << "dropped onto the mesh";
  Frames(10);
  EXPECT_NEAR(agent->GetNode()->Position().z, 5.0f, 1e-3f);

  agent->SetDestination({7, 0, 5});
  agent->GetNode()->SetPosition({-5, 0, 5});  // a tween moved it: it carries on from there
  Frames(2);
  // Two frames move the agent only a little, so x is still near -5. Had it gone on from its place
  // before the move, x would be near 0.
  EXPECT_LT(agent->GetNode()->Position().x, -4.5f);
  surface->BuildNavMesh();  // new data mid-walk: placed again on it, same destination
  Frames(400);
  EXPECT_LT(glm::length(agent->GetNode()->Position() - Vec3(7, 0, 5)), 0.2f);
}

}  // namespace
