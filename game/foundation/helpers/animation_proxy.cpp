/*
 * Offers one method for each bool value, so an event binding that passes just a parameter name can
 * set it either way; without a live animator the call does nothing.
 */
#include "game/foundation/helpers/animation_proxy.h"

#include "engine/animation/animator.h"
#include "engine/reflect/builder.h"

namespace Utils {

using engine::reflect::TypeBuilder;

void AnimationProxy::SetBooleanTrue(std::string name) {
  if (engine::Animator* a = animator.Get()) a->SetBool(name, true);
}
void AnimationProxy::SetBooleanFalse(std::string name) {
  if (engine::Animator* a = animator.Get()) a->SetBool(name, false);
}

void AnimationProxy::Reflect(TypeBuilder<AnimationProxy>& t) {
  t.Base<engine::Component>()
      .Field<&AnimationProxy::animator>("animator")
      .Method<&AnimationProxy::SetBooleanTrue>("SetBooleanTrue")
      .Method<&AnimationProxy::SetBooleanFalse>("SetBooleanFalse");
}

}  // namespace Utils
