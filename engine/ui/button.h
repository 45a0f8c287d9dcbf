#pragma once
// Buttons: a click while interactable raises onClick; the target graphic is
// tinted for the normal, pressed and disabled states. A button inside a
// non-interactable canvas group counts as disabled.

#include "engine/reflect/event.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Graphic;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  bool interactable = true;
  Handle<Graphic> targetGraphic;  // null: the graphic on the same node
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Event<> onClick;

  void SetInteractable(bool on) {
    interactable = on;
    RefreshTint();
  }
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_ > 0; }
  // Clicks as a finger would, if interactable.
  void Press();
  Graphic* TargetGraphic() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override { RefreshTint(); }
  void OnDisable() override;
  void LateUpdate() override { RefreshTint(); }
  static void Reflect(reflect::TypeBuilder<Button>& t);

 private:
  void RefreshTint();
  int pressed_ = 0;
};

// Pointer events as inspector-bound events, for surfaces wired in data (a
// full-screen input surface, a drag area): positions and deltas in screen pixels.
class PointerEvents : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
 public:
  Event<Vec2> onPointerDown;
  Event<Vec2> onPointerUp;
  Event<Vec2> onClick;
  Event<Vec2> onBeginDrag;
  Event<Vec2> onDrag;  // the delta
  Event<Vec2> onEndDrag;

  void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e.position); }
  void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e.position); }
  void OnPointerClick(PointerEventData& e) override { onClick.Invoke(e.position); }
  void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Invoke(e.position); }
  void OnDrag(PointerEventData& e) override { onDrag.Invoke(e.delta); }
  void OnEndDrag(PointerEventData& e) override { onEndDrag.Invoke(e.position); }
  static void Reflect(reflect::TypeBuilder<PointerEvents>& t);
};

}  // namespace engine
