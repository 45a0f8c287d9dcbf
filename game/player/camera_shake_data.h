#pragma once
// A camera shake as data (ranged weapons raise it on each shot), its event asset
// and the listener that hands it on.

#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Game {

struct CameraShakeData {
  float shakeDuration = 0.1f;  // seconds
  float shakeAmplitude = 1.f;
  float shakeFrequency = 1.f;

  float ShakeDuration() const { return shakeDuration; }
  float ShakeAmplitude() const { return shakeAmplitude; }
  float ShakeFrequency() const { return shakeFrequency; }
  bool operator==(const CameraShakeData&) const = default;
  static void Reflect(engine::reflect::TypeBuilder<CameraShakeData>& t);
};

class CameraShakeDataScriptableEvent : public Data::ScriptableEvent<CameraShakeData> {
 public:
  static void Reflect(engine::reflect::TypeBuilder<CameraShakeDataScriptableEvent>& t);
};

// Inspector-bound events carry no records: onRaised has no argument and the shake
// of the raise is Last() while it runs (and after, until the next).
class CameraShakeDataScriptableEventListener
    : public Data::ScriptableEventListenerBase<CameraShakeData, CameraShakeDataScriptableEvent> {
 public:
  engine::Event<> onRaised;
  const CameraShakeData& Last() const { return _last; }
  static void Reflect(engine::reflect::TypeBuilder<CameraShakeDataScriptableEventListener>& t);

 protected:
  void OnRaiseEvents(CameraShakeData value) override {
    _last = value;
    onRaised.Invoke();
  }

 private:
  CameraShakeData _last;
};

void RegisterCameraShakeTypes(engine::reflect::Registry& registry);

}  // namespace Game
