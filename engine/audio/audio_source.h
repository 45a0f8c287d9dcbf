#pragma once
// A sound on a node: plays its clip when the node comes alive (an effect taken from its pool,
// a level's ambience), once or looped; a loop stops when the node goes away.

#include "engine/audio/mixer.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {

class SoundClip;

class AudioSource : public Component {
 public:
  SoundClip* clip = nullptr;
  float volume = 1;
  bool loop = false;
  bool playOnEnable = true;

  void Play();
  void Stop();
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<AudioSource>& t);

 private:
  audio::Voice voice_;
};

}  // namespace engine
