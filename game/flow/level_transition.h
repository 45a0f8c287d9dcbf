#pragma once
// The full-screen curtain of the main scene that hides the change of level.

#include <functional>

#include "game/foundation/singletons/singletons.h"
#include "game/kit/curtain_animation.h"

namespace Game {

class LevelTransition : public Utils::MonoSingleton<LevelTransition> {
 public:
  engine::Handle<Kit::CurtainAnimation> hideAnimation;

  // Closes the curtain after `delay` seconds; `onOver` (replacing any pending hide action) runs once
  // closed. A show or hide still waiting for its delay is called off.
  void Hide(float delay, std::function<void()> onOver = nullptr);
  // Opens the curtain after `delay` seconds; `onOver` (replacing any pending show action) runs once open.
  void Show(float delay, std::function<void()> onOver = nullptr);
  // The stored actions stay stored after they ran.
  void OnHideOver();
  void OnShowOver();

  static void Reflect(engine::reflect::TypeBuilder<LevelTransition>& t);

 private:
  engine::Routine PlayAfter(float delay, bool backward);
  void Play(bool backward);

  std::function<void()> _onHide;
  std::function<void()> _onShow;
};

}  // namespace Game
