/*
 * Gives physics tests an engine with one scene and its physics world. A test places colliders and
 * bodies, adds recorders to the nodes it wants to listen on, calls Steps, and then reads positions
 * and recorded entries.
 */
#pragma once
// A scene with a physics world and helpers to place colliders and bodies.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace test {

using namespace engine;

// Records the physics notifications its node receives.
class ContactRecorder : public Component {
 public:
  std::vector<Collision> collisions;
  // Handles rather than raw pointers, filled in the order the entries arrive.
  std::vector<Handle<Collider>> triggers;
  void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
  void OnTriggerEnter(Collider& other) override { triggers.emplace_back(&other); }
};

class PhysicsTest : public testing::Test {
 protected:
  BoxCollider* Box(const char* name, Vec3 position, Vec3 size = Vec3(1), Node* parent = nullptr) {
    Node* n = parent ? parent->CreateChild(name) : scene->CreateNode(name);
    // Sets the position after parenting, and in world space, so it is not relative to the parent.
    n->SetPosition(position);
    auto* box = n->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  Rigidbody* DynamicBox(const char* name, Vec3 position, Vec3 size = Vec3(1)) {
    Node* n = scene->CreateNode(name);
    n->SetPosition(position);
    n->AddComponent<BoxCollider>()->size = size;
    return n->AddComponent<Rigidbody>();
  }
  // Fixed steps of 0.02 s, so 50 of them make one second.
  void Steps(int n) { engine.StepFrames(n, 0.02f); }

  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("physics");
  PhysicsWorld& world = GetPhysicsWorld(engine);
};

}  // namespace test
