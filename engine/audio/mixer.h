#pragma once
// The software mixer: a fixed set of voices, each a clip's samples played at a gain, once or
// looped, summed and softly limited into the output. It allocates nothing while it renders
// and keeps no pointer it does not own but the clips' samples, which outlive their voices.

#include <array>
#include <cstdint>

namespace engine::audio {

// A playing voice; reads as stopped once its clip ended or another sound took its slot.
struct Voice {
  uint16_t index = 0;
  uint16_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

class Mixer {
 public:
  static constexpr int kVoices = 24;

  // Starts `count` samples at `sampleRate`, at `gain`; a full mixer takes the voice that has
  // played longest, unless every voice is a loop, in which case nothing plays.
  Voice Play(const int16_t* samples, uint32_t count, int sampleRate, float gain, bool loop);
  void Stop(Voice voice);
  bool IsPlaying(Voice voice) const;
  void StopAll();
  int Playing() const;

  // The output: `frames` mono samples at `outputRate`, scaled by the master gain (0 when muted).
  void Render(int16_t* out, int frames, int outputRate);
  void SetMasterGain(float gain) { master_ = gain < 0 ? 0 : gain; }
  float MasterGain() const { return master_; }

 private:
  struct Slot {
    const int16_t* samples = nullptr;
    uint32_t count = 0;
    double position = 0;  // in the clip's samples
    double step = 1;      // clip samples per output sample, set at render from the rates
    int sampleRate = 0;
    float gain = 1;
    bool loop = false;
    bool active = false;
    uint16_t generation = 0;
    uint64_t started = 0;
  };
  std::array<Slot, kVoices> slots_{};
  uint64_t starts_ = 0;
  float master_ = 1;
};

}  // namespace engine::audio
