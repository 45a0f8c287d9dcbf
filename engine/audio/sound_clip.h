#pragma once
// A sound of the content: a WAV file under content/ and the gain it plays at. Its samples are
// read the first time it plays where sound is heard, so a silent run never reads them.

#include <string>

#include "engine/audio/wav.h"
#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"

namespace engine {

class SoundClip : public Asset {
 public:
  std::string file;  // content path of the WAV file, e.g. "sounds/shot_sniper.wav"
  float volume = 1;  // gain it plays at, before the caller's and the master gain

  // Reads `file` now; on failure the error names this asset, the field and the file.
  bool Load(std::string* error = nullptr);
  // The samples, read on first use; empty when the file could not be read (logged once).
  const audio::Pcm& Samples();
  float Seconds() const { return pcm_.sampleRate > 0 ? float(pcm_.samples.size()) / pcm_.sampleRate : 0.f; }

  static void Reflect(reflect::TypeBuilder<SoundClip>& t);

 private:
  audio::Pcm pcm_;
  bool tried_ = false;
};

}  // namespace engine
