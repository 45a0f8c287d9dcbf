/*
 * Gates a component's enable hooks and routine starts on the state of its node, leaving the work
 * to Lifecycle and to the routine runner of the engine found through that node.
 */
#include "engine/scene/component.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/node.h"

namespace engine {

Component::~Component() = default;

Engine& Component::GetEngine() const {
  Engine* e = node_ ? node_->GetEngine() : Engine::Current();
  RS_ASSERT(e, "no engine for this component");
  return *e;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a component under an inactive node keeps the new setting
  // without a hook running here.
  if (!awoken_ || destroyed_ || !node_ || !node_->ActiveInHierarchy()) return;
  if (enabled) Lifecycle::Enable(this);
  else Lifecycle::Disable(this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && node_ && node_->ActiveInHierarchy() && !destroyed_; }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!node_ || !node_->ActiveInHierarchy() || destroyed_) {
    log::Error("Routine couldn't be started because the node '{}' is inactive", node_ ? node_->Name() : "");
    return {};
  }
  return GetEngine().Routines().Start(std::move(routine), Id());
}

void Component::StopRoutine(RoutineHandle handle) { handle.Stop(); }

void Component::StopAllRoutines() {
  // Does nothing when there is no engine, where GetEngine would assert. Id() matches the owner
  // StartRoutine passed.
  if (Engine* e = node_ ? node_->GetEngine() : Engine::Current()) e->Routines().StopAll(Id());
}

}  // namespace engine
