/*
 * Connects the mixer to the engine as a service and decides when sound is worth computing.
 * Listeners are counted, Play does nothing while the count is zero, and a capture counts as one
 * more listener. During a capture, a hook at the end of each frame renders that frame's share of
 * samples into the buffer.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/audio/sound_clip.h"
#include "engine/reflect/builder.h"

namespace engine {

Audio::Audio(Engine& engine) : engine_(engine) {
  hook_ = engine_.AddPhaseHook(
      Phase::FrameEnd, 900,
      [this](float) {
        if (!capturing_) return;
        // The fraction is carried over: frames of 0.016 s owe 705.6 samples, so the first renders
        // 705 and the second 706.
        captureOwed_ += double(engine_.GetTime().unscaledDeltaTime) * kOutputRate;
        const int frames = int(captureOwed_);
        captureOwed_ -= frames;
        const size_t at = capture_.size();
        capture_.resize(at + size_t(frames));
        Render(capture_.data() + at, frames);
      },
      "audio capture");
}

Audio::~Audio() {
  // The hook's lambda holds `this`, so it must not outlive the service.
  if (hook_ >= 0) engine_.RemovePhaseHook(hook_);
}

audio::Voice Audio::Play(SoundClip* clip, float gain, bool loop) {
  if (!IsHeard() || !clip) return {};
  const audio::Pcm& pcm = clip->Samples();
  return mixer_.Play(pcm.samples.data(), uint32_t(pcm.samples.size()), pcm.sampleRate, clip->volume * gain, loop);
}

void Audio::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  ApplyGain();
}

void Audio::SetMuted(bool muted) {
  muted_ = muted;
  ApplyGain();
}

void Audio::Detach() {
  if (listeners_ > 0 && --listeners_ == 0) mixer_.StopAll();
}

void Audio::StartCapture() {
  // Restarting a running capture must not count a second listener, as StopCapture detaches once.
  if (!capturing_) Attach();
  capturing_ = true;
  captureOwed_ = 0;
  capture_.clear();
}

std::vector<int16_t> Audio::StopCapture() {
  if (capturing_) Detach();
  capturing_ = false;
  return std::move(capture_);
}

Audio& GetAudio(Engine& engine) {
  if (auto* a = engine.GetService<Audio>()) return *a;
  return engine.AddService<Audio>(engine);
}

Audio* FindAudio(const Engine& engine) { return engine.GetService<Audio>(); }

}  // namespace engine

namespace engine::reflect {
void RegisterAudioTypes(Registry& r) {
  Add<SoundClip>(r, "SoundClip");
  Add<AudioSource>(r, "AudioSource");
}
}  // namespace engine::reflect
