/*
 * Keeps a fixed table of slots, which Play fills and Render advances sample by sample until a clip
 * ends or is stopped. A Voice pairs a slot index with a generation, so a handle to an earlier
 * sound does not act on the one that replaced it.
 */
#include "engine/audio/mixer.h"

#include <cmath>

namespace engine::audio {

Voice Mixer::Play(const int16_t* samples, uint32_t count, int sampleRate, float gain, bool loop) {
  // Written as !(gain > 0) so that NaN is refused along with zero and negative gains.
  if (!samples || count == 0 || sampleRate <= 0 || !(gain > 0)) return {};
  Slot* pick = nullptr;
  for (Slot& s : slots_)
    if (!s.active) {
      pick = &s;
      break;
    }
  if (!pick)  // the oldest one-shot gives way; loops keep playing
    for (Slot& s : slots_)
      if (!s.loop && (!pick || s.started < pick->started)) pick = &s;
  if (!pick) return {};
  const uint16_t generation = uint16_t(pick->generation + 1 == 0 ? 1 : pick->generation + 1);
  *pick = Slot{samples, count, 0, 1, sampleRate, gain, loop, true, generation, ++starts_};
  return Voice{uint16_t(pick - slots_.data()), generation};
}

void Mixer::Stop(Voice v) {
  if (v && v.index < kVoices && slots_[v.index].generation == v.generation) slots_[v.index].active = false;
}

bool Mixer::IsPlaying(Voice v) const {
  return v && v.index < kVoices && slots_[v.index].generation == v.generation && slots_[v.index].active;
}

void Mixer::StopAll() {
  for (Slot& s : slots_) s.active = false;
}

int Mixer::Playing() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.active;
  return n;
}

void Mixer::Render(int16_t* out, int frames, int outputRate) {
  for (Slot& s : slots_)
    if (s.active) s.step = double(s.sampleRate) / outputRate;
  for (int i = 0; i < frames; ++i) {
    float sum = 0;
    for (Slot& s : slots_) {
      if (!s.active) continue;
      const uint32_t at = uint32_t(s.position);
      const float frac = float(s.position - at);
      const float a = s.samples[at];
      // Blends towards the next sample: at position 2.25 the result is three quarters of sample 2
      // and one quarter of sample 3. Past the last sample a loop blends into its first, a one-shot
      // into silence.
      const float b = at + 1 < s.count ? s.samples[at + 1] : (s.loop ? s.samples[0] : 0.f);
      sum += (a + (b - a) * frac) * s.gain;
      s.position += s.step;
      if (s.position >= s.count) {
        if (s.loop) s.position -= s.count;
        else s.active = false;
      }
    }
    // A soft knee above two thirds of full scale, easing towards a ceiling just under it:
    // many sounds at once get louder, never clip.
    float x = sum * master_ / 32768.f;
    constexpr float knee = 0.66f, ceiling = 0.98f;
    if (std::fabs(x) > knee) {
      const float over = std::fabs(x) - knee;
      // An input of 1.0 is 0.34 over the knee and comes out near 0.91. The sign is put back
      // afterwards.
      x = std::copysign(knee + (ceiling - knee) * std::tanh(over / (ceiling - knee)), x);
    }
    out[i] = int16_t(std::lround(x * 32767.f));
  }
}

}  // namespace engine::audio
