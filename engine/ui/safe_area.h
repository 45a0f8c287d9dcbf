#pragma once
// Keeps a stretched interface rectangle inside the screen's safe area, so what is placed in it
// (the coins, the life, the buttons at the edges) is never under a status bar, a notch or a
// rounded corner.

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/screen/screen.h"

namespace engine {

class SafeArea : public Component {
 public:
  void OnEnable() override { Fit(); }
  void LateUpdate() override { Fit(); }
  static void Reflect(reflect::TypeBuilder<SafeArea>& t);

 private:
  void Fit();
  ScreenInsets fitted_{-1, -1, -1, -1};
  int fittedWidth_ = 0, fittedHeight_ = 0;
};

}  // namespace engine
