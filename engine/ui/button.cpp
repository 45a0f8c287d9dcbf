/*
 * Turns pointer events into a pressed flag, a tint and onClick calls. RefreshTint derives the
 * colour from the flag and the interactable state; LateUpdate repeats it, so a change in the
 * canvas group shows without a pointer event.
 */
#include "engine/ui/button.h"

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

bool Button::IsInteractable() const { return interactable && GroupStateOf(GetNode()).interactable; }

Graphic* Button::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

// Can be called while the component is off, so it tests that itself, which OnPointerClick does
// not.
void Button::Press() {
  if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = 1;
  RefreshTint();
}

// Skips the interactable check so that a button disabled while held still drops its pressed state.
void Button::OnPointerUp(PointerEventData&) {
  pressed_ = 0;
  RefreshTint();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// Sets normalColor directly, as RefreshTint would pick disabledColor when not interactable.
void Button::OnDisable() {
  pressed_ = 0;
  if (Graphic* g = TargetGraphic()) g->SetTint(normalColor);
}

void Button::RefreshTint() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  // Disabled wins over pressed: with pressed_ at 1 and interactable false, disabledColor shows.
  g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Reflect(reflect::TypeBuilder<Button>& t) {
  t.Base<Component>()
      .Field<&Button::interactable>("interactable")
      .Field<&Button::targetGraphic>("targetGraphic")
      .Field<&Button::normalColor>("normalColor")
      .Field<&Button::pressedColor>("pressedColor")
      .Field<&Button::disabledColor>("disabledColor")
      .Field<&Button::onClick>("onClick")
      .Method<&Button::SetInteractable>("SetInteractable")
      .Method<&Button::Press>("Press");
}

void PointerEvents::Reflect(reflect::TypeBuilder<PointerEvents>& t) {
  t.Base<Component>()
      .Field<&PointerEvents::onPointerDown>("onPointerDown")
      .Field<&PointerEvents::onPointerUp>("onPointerUp")
      .Field<&PointerEvents::onClick>("onClick")
      .Field<&PointerEvents::onBeginDrag>("onBeginDrag")
      .Field<&PointerEvents::onDrag>("onDrag")
      .Field<&PointerEvents::onEndDrag>("onEndDrag");
}

}  // namespace engine
