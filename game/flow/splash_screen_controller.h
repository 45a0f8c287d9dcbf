#pragma once
// The splash scene's controller: loads the main scene through the loading service.

#include "engine/scene/component.h"

namespace engine::reflect {
template <class C>
class TypeBuilder;
}

namespace Kit {
class LoadingScreen;
}

namespace Game {

class LevelCollection;

class SplashScreenController : public engine::Component {
 public:
  LevelCollection* m_levelCollection = nullptr;  // its first entry is the main scene
  engine::Handle<Kit::LoadingScreen> m_splashLoadingScreen;

  void Start() override;
  static void Reflect(engine::reflect::TypeBuilder<SplashScreenController>& t);
};

}  // namespace Game
