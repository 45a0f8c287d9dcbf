/*
 * Converts between WAV bytes and 16-bit mono samples. DecodeWav walks the chunks, remembers the
 * format and finishes at the first "data" chunk, mixing stereo down to mono. EncodeWav writes a
 * plain header followed by the samples.
 */
#include "engine/audio/wav.h"

#include <cstring>

namespace engine::audio {
namespace {

// A few minutes of sound at the most: anything longer in a content file is a mistake.
constexpr uint32_t kMaxDataBytes = 64u << 20;

// Built from single bytes, so neither the host's byte order nor the pointer's alignment matters.
uint32_t U32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
uint16_t U16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint16_t(b[0] | b[1] << 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}

}  // namespace

// `out` is written only after every check has passed; on failure it is unchanged and `why`
// completes a sentence that starts with the file's name.
bool DecodeWav(std::string_view bytes, Pcm& out, std::string& why) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    why = "is not a WAV file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const char* chunk = bytes.data() + at;
    const uint32_t size = U32(chunk + 4);
    const size_t body = at + 8;
    // Compared with the bytes left rather than added to the offset, so a huge size cannot
    // overflow.
    if (size > bytes.size() - body) {
      why = "is cut short (a chunk runs past the end)";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      bits = U16(chunk + 22);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        why = "has its samples before its format";
        return false;
      }
      if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate < 4000 || rate > 192000) {
        why = "is not 8- or 16-bit PCM, mono or stereo, at 4 to 192 kHz";
        return false;
      }
      if (size > kMaxDataBytes) {
        why = "is longer than a sound of the game may be";
        return false;
      }
      const size_t frameBytes = size_t(channels) * bits / 8;
      // The division drops an incomplete frame at the end.
      const size_t frames = size / frameBytes;
      out.sampleRate = int(rate);
      out.samples.resize(frames);
      const char* p = bytes.data() + body;
      for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
          const char* s = p + i * frameBytes + size_t(c) * bits / 8;
          // 8-bit samples are unsigned around 128: a byte of 200 becomes 72 * 256 = 18432.
          sum += bits == 16 ? int16_t(U16(s)) : (int(static_cast<unsigned char>(*s)) - 128) << 8;
        }
        out.samples[i] = int16_t(sum / channels);
      }
      return true;
    }
    // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at = body + size + (size & 1);
  }
  why = "has no samples";
  return false;
}

std::string EncodeWav(const int16_t* samples, size_t count, int sampleRate) {
  std::string s;
  const uint32_t dataBytes = uint32_t(count * 2);
  s += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  Put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, uint32_t(sampleRate));
  Put32(s, uint32_t(sampleRate) * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, dataBytes);
  for (size_t i = 0; i < count; ++i) Put16(s, uint16_t(samples[i]));
  return s;
}

}  // namespace engine::audio
