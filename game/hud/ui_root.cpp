/*
 * Maps a screen point to a world point on the root's rectangle.
 */
#include "game/hud/ui_root.h"

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_utility.h"

namespace Game::UI {

engine::Vec3 UIRoot::GetWorldPoint(engine::Vec2 screenPoint) {
  // This starting value is the answer when the node has no RectTransform: (300, 200) comes back as
  // (300, 200, 0).
  engine::Vec3 world(screenPoint, 0);
  if (auto* rt = GetNode()->GetComponent<engine::RectTransform>())
    engine::ScreenPointToWorldPointInRectangle(*rt, screenPoint, nullptr, world);
  return world;
}

void UIRoot::Reflect(engine::reflect::TypeBuilder<UIRoot>& t) {
  t.Base<engine::Component>().Field<&UIRoot::keepAlive>("keepAlive");
}

}  // namespace Game::UI
