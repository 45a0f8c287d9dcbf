/*
 * Pointer events record the contact and switch the shared touch flag, and Update turns that into
 * one position and one movement per frame. Update reads the flag back through IsTouching, so with
 * none bound it reports no movement.
 */
#include "game/weapons/controls/ui_screen_input.h"

#include "engine/input/input.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"

namespace Game::UI {

void UIScreenInput::OnPointerDown(engine::PointerEventData& e) {
  _pointerId = e.pointerId;
  _pointer = e.position;
  // The position goes out before the flag, so a listener woken by the flag reads where this touch
  // landed and not where the last one ended.
  if (touchedScreenPosition) touchedScreenPosition->SetValue(e.position);
  if (isTouchingScreen) isTouchingScreen->SetValue(true);
}

void UIScreenInput::OnPointerUp(engine::PointerEventData& e) {
  _pointer = e.position;
  if (touchedScreenPosition) touchedScreenPosition->SetValue(e.position);
  if (isTouchingScreen) isTouchingScreen->SetValue(false);
  _pointerId = -1;
}

void UIScreenInput::OnDrag(engine::PointerEventData& e) {
  _pointer = e.position;
  // This passes on the event's own delta, apart from the per-frame screenDragDelta that Update
  // works out.
  if (e.IsPointer() && onScreenDrag) onScreenDrag->Invoke(e.delta);
}

void UIScreenInput::OnEndDrag(engine::PointerEventData&) {}

void UIScreenInput::Update() {
  if (IsTouching()) {
    // The finger's position this frame, even when it sent no drag (below the drag threshold).
    if (auto* input = GetEngine().GetService<engine::Input>())
      if (const engine::Touch* t = input->FindTouch(_pointerId)) _pointer = t->position;
    if (touchedScreenPosition) touchedScreenPosition->SetValue(_pointer);
    // The stored value is a position: (100, 50) last frame and (112, 50) now give a delta of (12,
    // 0).
    engine::Vec3 now(_pointer, 0);
    // The first frame of a touch reports no movement.
    engine::Vec2 delta = _previousDelta ? engine::Vec2(now - *_previousDelta) : engine::Vec2(0);
    if (screenDragDelta) screenDragDelta->SetValue(delta);
    _previousDelta = now;
  } else {
    if (screenDragDelta) screenDragDelta->SetValue(engine::Vec2(0));
    // Forgotten between touches; otherwise lifting at x 100 and touching again at 400 would report
    // a jump of 300.
    _previousDelta.reset();
  }
}

void UIScreenInput::Reflect(engine::reflect::TypeBuilder<UIScreenInput>& t) {
  t.Base<engine::Component>()
      .Field<&UIScreenInput::isTouchingScreen>("isTouchingScreen")
      .Writes()
      .Field<&UIScreenInput::touchedScreenPosition>("touchedScreenPosition")
      .Writes()
      .Field<&UIScreenInput::screenDragDelta>("screenDragDelta")
      .Writes()
      .Field<&UIScreenInput::onScreenDrag>("onScreenDrag")
      .Writes();
}

}  // namespace Game::UI
