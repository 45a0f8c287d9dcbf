#pragma once
// The engine's sound: plays sound clips through the mixer while something hears the output
// (the window's audio device, or a capture in a test). With nothing attached, as in headless
// runs, playing a sound does nothing at all: no file is read, no sample is mixed.

#include <cstdint>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/scene/engine.h"

namespace engine {

class SoundClip;

class Audio : public EngineService {
 public:
  static constexpr int kOutputRate = 44100;

  explicit Audio(Engine& engine);
  ~Audio() override;

  // Plays a clip at its volume times `gain`; a stopped voice when nothing hears the output,
  // the clip is missing or cannot be read.
  audio::Voice Play(SoundClip* clip, float gain = 1, bool loop = false);
  void Stop(audio::Voice voice) { mixer_.Stop(voice); }
  bool IsPlaying(audio::Voice voice) const { return mixer_.IsPlaying(voice); }

  // The player's settings: volume from 0 to 1 and mute.
  void SetVolume(float volume);
  float Volume() const { return volume_; }
  void SetMuted(bool muted);
  bool IsMuted() const { return muted_; }

  // Something hears the output: sounds play from now on (counted: each attach has its detach).
  void Attach() { ++listeners_; }
  void Detach();
  bool IsHeard() const { return listeners_ > 0; }
  // The next `frames` samples of the output at kOutputRate, for a device.
  void Render(int16_t* out, int frames) { mixer_.Render(out, frames, kOutputRate); }

  // A capture hears the output frame by frame: each frame's game seconds are rendered into
  // it at the end of the frame, so a fixed-step run sounds the same every time.
  void StartCapture();
  std::vector<int16_t> StopCapture();

  audio::Mixer& Mixer() { return mixer_; }

 private:
  void ApplyGain() { mixer_.SetMasterGain(muted_ ? 0.f : volume_); }

  Engine& engine_;
  audio::Mixer mixer_;
  int listeners_ = 0;
  float volume_ = 1;
  bool muted_ = false;
  bool capturing_ = false;
  double captureOwed_ = 0;  // output samples a frame's seconds owe beyond whole ones
  std::vector<int16_t> capture_;
  int hook_ = -1;
};

// The engine's audio, made on first use.
Audio& GetAudio(Engine& engine);
// The engine's audio, or null when nothing made it.
Audio* FindAudio(const Engine& engine);

}  // namespace engine
