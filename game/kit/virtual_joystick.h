#pragma once
// The floating stick: while useJoystick is on, a finger that lands in the lower part of
// the screen becomes its centre; its deflection (each axis -1..1, the radius in pixels is
// full deflection) is published in joystickData with `active` while the finger stays,
// and zero once it lifts.

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Kit {

// The stick's value: the deflection (the observable value) and whether a finger is on it.
class JoystickData : public Data::Vector2ScriptableData {
 public:
  bool active = false;
  engine::Vec2 Joystick() const { return Value(); }
  bool IsActive() const { return active; }
  static void Reflect(engine::reflect::TypeBuilder<JoystickData>& t);
};

class VirtualJoystick : public engine::Component {
 public:
  Data::BoolScriptableData* useJoystick = nullptr;
  JoystickData* joystickData = nullptr;
  float radius = 160.f;                    // pixels of full deflection
  float lowerPart = 0.55f;                 // share of the screen's height, from the bottom, where it can start
  engine::Handle<engine::Node> stickBase;  // shown at the centre while held (optional)
  engine::Handle<engine::Node> stickKnob;  // shown at the finger (optional)

  engine::Vec2 Centre() const { return _centre; }

  void Update() override;
  void OnDisable() override { Release(); }
  static void Reflect(engine::reflect::TypeBuilder<VirtualJoystick>& t);

 private:
  void Release();
  void Show(bool show, engine::Vec2 centre, engine::Vec2 knob);
  int _finger = -1;
  engine::Vec2 _centre{0};
};

void RegisterJoystickTypes(engine::reflect::Registry& registry);

}  // namespace Kit
