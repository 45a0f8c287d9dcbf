#pragma once
// Two small directors for a line-up of characters: one switches a skin into its
// ragdoll and pushes it after a delay, one hands the player's hands each weapon in turn.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Animator;
class Node;
namespace reflect {
template <class T>
class TypeBuilder;
}
}  // namespace engine

namespace Game {

class Ragdoll;

class RagdollDrop : public engine::Component {
 public:
  engine::Handle<Ragdoll> ragdoll;
  float delay = 1;                  // seconds of game time
  engine::Vec3 impulse{0, 0, -20};  // world axes, on every part
  engine::Vec3 point{0, 1.3f, 0};   // where it is applied, in the ragdoll's node

  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<RagdollDrop>& t);

 private:
  float elapsed_ = 0;
  bool dropped_ = false;
};

class WeaponCycle : public engine::Component {
 public:
  engine::Handle<engine::Animator> animator;
  std::vector<engine::Handle<engine::Node>> models;  // shown one at a time
  std::vector<std::string> triggers;                 // set on the animator as each is shown
  float interval = 2;

  void Start() override;
  void Update() override;
  static void Reflect(engine::reflect::TypeBuilder<WeaponCycle>& t);

 private:
  void Show(size_t index);
  float elapsed_ = 0;
  size_t current_ = 0;
};

}  // namespace Game
