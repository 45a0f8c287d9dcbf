/*
 * Describes the shake data, its event asset and its listener to the reflection system and
 * registers all three, so that they can be filled in and bound from data. The ranges cover the
 * numeric fields of the shake itself; the event holds one such shake as its value.
 */
#include "game/player/camera_shake_data.h"

#include "engine/reflect/builder.h"

namespace Game {

using engine::reflect::TypeBuilder;

void CameraShakeData::Reflect(TypeBuilder<CameraShakeData>& t) {
  t.Field<&CameraShakeData::shakeDuration>("shakeDuration")
      .Range(0, 60)
      .Field<&CameraShakeData::shakeAmplitude>("shakeAmplitude")
      .Range(0, 100)
      .Field<&CameraShakeData::shakeFrequency>("shakeFrequency")
      .Range(0, 1000);
}

void CameraShakeDataScriptableEvent::Reflect(TypeBuilder<CameraShakeDataScriptableEvent>& t) {
  using S = Data::ScriptableEvent<CameraShakeData>;
  // The value and Invoke belong to the base template, hence the alias S. The cast picks the
  // overload of Invoke that takes no argument.
  t.Base<Data::BaseScriptableEvent>()
      .Field<&S::m_eventValue>("m_eventValue")
      .Method<static_cast<void (S::*)()>(&S::Invoke)>("Invoke");
}

void CameraShakeDataScriptableEventListener::Reflect(TypeBuilder<CameraShakeDataScriptableEventListener>& t) {
  t.Base<engine::Component>()
      .Field<&CameraShakeDataScriptableEventListener::m_event>("m_event")
      .Reads()
      .Field<&CameraShakeDataScriptableEventListener::onRaised>("onRaised");
}

void RegisterCameraShakeTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<CameraShakeData>(r, "CameraShakeData");
  engine::reflect::Add<CameraShakeDataScriptableEvent>(r, "CameraShakeDataScriptableEvent");
  engine::reflect::Add<CameraShakeDataScriptableEventListener>(r, "CameraShakeDataScriptableEventListener");
}

}  // namespace Game
