#pragma once
// The full-screen input surface: turns pointer contacts into the shared touch
// values (touching or not, where, how far it moved this frame) and a drag event.

#include <optional>

#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Game::UI {

class UIScreenInput : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
 public:
  std::optional<engine::Vec3> _previousDelta;  // last frame's pointer position while touching
  Data::BoolScriptableData* isTouchingScreen = nullptr;
  Data::Vector2ScriptableData* touchedScreenPosition = nullptr;
  Data::Vector2ScriptableData* screenDragDelta = nullptr;
  Data::Vector2ScriptableEvent* onScreenDrag = nullptr;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void Update() override;

  static void Reflect(engine::reflect::TypeBuilder<UIScreenInput>& t);

 private:
  bool IsTouching() const { return isTouchingScreen && isTouchingScreen->Value(); }
  int _pointerId = -1;
  engine::Vec2 _pointer{0};
};

}  // namespace Game::UI
