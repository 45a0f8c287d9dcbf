#pragma once
// The splash scene's controller: loads the main scene through the loading service.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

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
