/*
 * Plays a clip through the engine's Audio service and remembers the voice, so that a later Stop or
 * IsPlaying concerns this source's own sound. Play creates the service if needed; the other two
 * only look it up.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/audio/sound_clip.h"
#include "engine/reflect/builder.h"

namespace engine {

void AudioSource::Play() {
  Audio& audio = GetAudio(GetEngine());
  // Without this, replaying would lose the handle of a loop still running, and nothing here could
  // stop it.
  audio.Stop(voice_);
  voice_ = audio.Play(clip, volume, loop);
}

void AudioSource::Stop() {
  if (Audio* audio = FindAudio(GetEngine())) audio->Stop(voice_);
  voice_ = {};
}

bool AudioSource::IsPlaying() const {
  const Audio* audio = FindAudio(GetEngine());
  return audio && audio->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
  if (loop) Stop();  // a one-shot rings out after its effect is put back in the pool
}

void AudioSource::Reflect(reflect::TypeBuilder<AudioSource>& t) {
  t.Base<Component>()
      .Field<&AudioSource::clip>("clip")
      .Field<&AudioSource::volume>("volume")
      .Range(0, 4)
      .Field<&AudioSource::loop>("loop")
      .Field<&AudioSource::playOnEnable>("playOnEnable")
      .Method<&AudioSource::Play>("Play")
      .Method<&AudioSource::Stop>("Stop");
}

}  // namespace engine
