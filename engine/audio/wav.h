#pragma once
// WAV files: the sounds the generator writes (16-bit PCM) and what a test renders.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

// Mono samples at a rate; stereo files are mixed down as they are read.
struct Pcm {
  int sampleRate = 0;
  std::vector<int16_t> samples;
};

// Reads a RIFF WAVE file of 8- or 16-bit PCM, mono or stereo; false with the reason otherwise.
bool DecodeWav(std::string_view bytes, Pcm& out, std::string& why);

// A 16-bit mono PCM WAV file of these samples.
std::string EncodeWav(const int16_t* samples, size_t count, int sampleRate);

}  // namespace engine::audio
