/*
 * Builds a scene with one animated node and lets tests describe clips, states and transitions in a
 * few calls. Tests fill the shared controller first; Start then compiles it and gives the animator
 * a pointer to it, and Frames advances the engine. The fixture owns the clips, while states hold
 * plain pointers to them.
 */
#pragma once
// An animated node and helpers to make clips and controllers in code.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/register.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace test {

using namespace engine;

// Receives animation events and has a float field for property tracks.
class Receiver : public Component {
 public:
  int32_t calls = 0;
  int32_t last = 0;
  float alpha = 1;
  void Hit() { ++calls; }
  void Give(int32_t n) { last = n; }
  static void Reflect(reflect::TypeBuilder<Receiver>& t) {
    t.Base<Component>().Field<&Receiver::alpha>("alpha").Method<&Receiver::Hit>("Hit").Method<&Receiver::Give>("Give");
  }
};

class AnimationTest : public testing::Test {
 protected:
  // googletest runs this once for each derived fixture, so within one binary the same registry can
  // be filled and finalized several times. Types are added before Finalize.
  static void SetUpTestSuite() {
    reflect::Registry& r = reflect::Registry::Get();
    reflect::RegisterAnimationTypes(r);
    reflect::Add<Receiver>(r, "TestReceiver");
    std::string error;
    ASSERT_TRUE(r.Finalize(&error)) << error;
  }

  AnimationClip* Clip(const char* name, float length) {
    clips.push_back(std::make_unique<AnimationClip>());
    clips.back()->SetName(name);
    clips.back()->length = length;
    return clips.back().get();
  }
  AnimatorState& State(const char* name, AnimationClip* clip = nullptr, bool loop = true, int layer = 0) {
    // Layers up to the requested index are made on demand. The returned reference points into a
    // vector, so finish with it before adding another state to the layer, which may move the
    // elements.
    if (controller.layers.size() <= size_t(layer)) controller.layers.resize(size_t(layer) + 1);
    AnimatorState& s = controller.layers[size_t(layer)].states.emplace_back();
    s.name = name;
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  void Parameter(const char* name, ParameterType type) {
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    controller.parameters.push_back(p);
  }
  static AnimatorTransition& On(std::vector<AnimatorTransition>& list, const char* to, const char* trigger = nullptr,
                                float duration = 0) {
    AnimatorTransition& t = list.emplace_back();
    t.destination = to;
    t.duration = duration;
    // Without a trigger name the transition starts with no conditions, and the caller fills them
    // in.
    if (trigger) t.conditions.push_back({ConditionMode::If, trigger, 0});
    return t;
  }
  static AnimatorTransition& AfterExit(AnimatorState& from, const char* to, float exitTime = 1) {
    AnimatorTransition& t = from.transitions.emplace_back();
    t.destination = to;
    t.hasExitTime = true;
    t.exitTime = exitTime;
    t.duration = 0;
    return t;
  }
  // Compiles the controller and puts it on the animator.
  void Start() {
    // A failed ASSERT leaves just this function, not the calling test, and the animator then gets
    // no controller.
    std::string error;
    ASSERT_TRUE(controller.Compile(&error)) << error;
    animator->SetController(&controller);
  }
  void Frames(int n, float dt = 1.0f / 60) { engine.StepFrames(n, dt); }
  std::string Current() const {
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    return info.name ? *info.name : "";
  }

  // Members initialize in declaration order: the scene comes from the engine, the node from the
  // scene and the components from the node, so this order must stay.
  Engine engine;
  Scene* scene = engine.Scenes().CreateScene("animation");
  Node* node = scene->CreateNode("Enemy");
  Animator* animator = node->AddComponent<Animator>();
  Receiver* receiver = node->AddComponent<Receiver>();
  AnimatorController controller;
  std::vector<std::unique_ptr<AnimationClip>> clips;
};

}  // namespace test
