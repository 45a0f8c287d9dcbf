/*
 * Runs two independent timers on frame time. One fires once, enabling a ragdoll and pushing it;
 * the other repeats, showing the next model and setting its animator trigger.
 */
#include "game/foundation/ragdoll/lineup.h"

#include "engine/animation/animator.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "game/foundation/ragdoll/ragdoll.h"

namespace Game {

namespace {
float FrameTime(const engine::Component& c) {
  engine::Engine* e = c.GetNode()->GetEngine();
  return e ? e->GetTime().deltaTime : 0;
}
}  // namespace

void RagdollDrop::Update() {
  if (dropped_) return;
  elapsed_ += FrameTime(*this);
  Ragdoll* r = ragdoll.Get();
  // Time also counts while the ragdoll handle is empty, so one assigned after the delay drops on
  // the next update.
  if (!r || elapsed_ < delay) return;
  dropped_ = true;
  // Enabling comes first because a kinematic body does not respond to an impulse.
  r->Enable();
  r->AddImpulse(r->GetNode()->TransformPoint(point), impulse);
}

void WeaponCycle::Start() { Show(0); }

void WeaponCycle::Update() {
  if (models.empty() || !(interval > 0)) return;
  elapsed_ += FrameTime(*this);
  if (elapsed_ < interval) return;
  // Keeping the remainder stops drift: at interval 2, an elapsed 2.1 leaves 0.1. One update
  // advances one model at most, and the index wraps, so 2 of 3 goes to 0.
  elapsed_ -= interval;
  Show((current_ + 1) % models.size());
}

void WeaponCycle::Show(size_t index) {
  current_ = index;
  for (size_t i = 0; i < models.size(); ++i)
    if (engine::Node* n = models[i].Get()) n->SetActive(i == index);
  // The trigger list may be shorter than the models or hold empty names; those models are shown
  // without a trigger.
  if (index < triggers.size() && !triggers[index].empty())
    if (engine::Animator* a = animator.Get()) a->SetTrigger(triggers[index]);
}

void RagdollDrop::Reflect(engine::reflect::TypeBuilder<RagdollDrop>& t) {
  t.Base<engine::Component>()
      .Field<&RagdollDrop::ragdoll>("ragdoll")
      .Field<&RagdollDrop::delay>("delay")
      .Range(0, 3600)
      .Field<&RagdollDrop::impulse>("impulse")
      .Field<&RagdollDrop::point>("point");
}

void WeaponCycle::Reflect(engine::reflect::TypeBuilder<WeaponCycle>& t) {
  t.Base<engine::Component>()
      .Field<&WeaponCycle::animator>("animator")
      .Field<&WeaponCycle::models>("models")
      .Field<&WeaponCycle::triggers>("triggers")
      .Field<&WeaponCycle::interval>("interval")
      .Range(0.01, 3600);
}

}  // namespace Game
