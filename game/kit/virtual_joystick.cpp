/*
 * Tracks one finger per stick and turns its offset from where it landed into a published
 * deflection. Update claims a finger, follows it by id each frame and calls Release once it lifts
 * or the stick is switched off.
 */
#include "game/kit/virtual_joystick.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/screen/screen.h"

namespace Kit {

void VirtualJoystick::Release() {
  _finger = -1;
  if (joystickData) {
    // Cleared before the value is zeroed, so code run by SetValue already sees the stick as let
    // go.
    joystickData->active = false;
    joystickData->SetValue(engine::Vec2(0));
  }
  Show(false, {}, {});
}

void VirtualJoystick::Show(bool show, engine::Vec2 centre, engine::Vec2 knob) {
  if (engine::Node* b = stickBase.Get()) {
    b->SetActive(show);
    if (show) b->SetPosition({centre.x, centre.y, 0});
  }
  if (engine::Node* k = stickKnob.Get()) {
    k->SetActive(show);
    if (show) k->SetPosition({knob.x, knob.y, 0});
  }
}

void VirtualJoystick::Update() {
  // A missing switch counts as off. The inner test keeps an idle stick from being released again
  // each frame.
  if (!useJoystick || !useJoystick->Value()) {
    if (_finger >= 0 || (joystickData && joystickData->active)) Release();
    return;
  }
  engine::Input* input = &engine::GetInput(GetEngine());
  if (_finger < 0) {
    // At a height of 1920 and a share of 0.55, touches beginning at y 1056 or below count.
    float limit = static_cast<float>(engine::GetScreen(GetEngine()).Height()) * lowerPart;
    for (const engine::TouchEvent& e : input->FrameEvents())
      if (e.phase == engine::TouchPhase::Began && e.position.y <= limit) {
        _finger = e.fingerId;
        _centre = e.position;
        break;
      }
    if (_finger < 0) return;
  }
  const engine::Touch* t = input->FindTouch(_finger);
  if (!t || t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled) {
    Release();
    return;
  }
  // With a radius of 160, a finger 240 pixels to the right gives 1.5, clamped to 1. The axes are
  // clamped separately, so a diagonal can reach (1, 1).
  engine::Vec2 d = (t->position - _centre) / std::max(radius, 1.f);
  d = {std::clamp(d.x, -1.f, 1.f), std::clamp(d.y, -1.f, 1.f)};
  if (joystickData) {
    joystickData->active = true;
    joystickData->SetValue(d);
  }
  Show(true, _centre, _centre + d * radius);
}

void JoystickData::Reflect(engine::reflect::TypeBuilder<JoystickData>& t) { t.Base<Data::Vector2ScriptableData>(); }

void VirtualJoystick::Reflect(engine::reflect::TypeBuilder<VirtualJoystick>& t) {
  t.Base<engine::Component>()
      .Field<&VirtualJoystick::useJoystick>("useJoystick")
      .Reads()
      .Field<&VirtualJoystick::joystickData>("joystickData")
      .Writes()
      .Field<&VirtualJoystick::radius>("radius")
      .Range(1, 10000)
      .Field<&VirtualJoystick::lowerPart>("lowerPart")
      .Range(0, 1)
      .Field<&VirtualJoystick::stickBase>("stickBase")
      .Field<&VirtualJoystick::stickKnob>("stickKnob");
}

void RegisterJoystickTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<JoystickData>(r, "JoystickData");
  engine::reflect::Add<VirtualJoystick>(r, "VirtualJoystick");
}

}  // namespace Kit
