// The mixer and the audio service: a clip plays for its length at its rate and stops, a loop
// wraps, a full mixer gives the oldest one-shot's voice away but never a loop's, many loud
// sounds at once stay under full scale, mute is silence, and with nothing hearing the output
// nothing plays. WAV files round-trip, and broken ones are refused with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"
#include "engine/audio/wav.h"

namespace {

using engine::audio::Mixer;

// A constant level instead of a wave: no sample is zero, so Audible counts just the output samples
// that a clip reached.
std::vector<int16_t> Tone(int count, int16_t level) { return std::vector<int16_t>(size_t(count), level); }

int Audible(const std::vector<int16_t>& out) {
  return int(std::count_if(out.begin(), out.end(), [](int16_t s) { return s != 0; }));
}

TEST(Mixer, AClipPlaysForItsLengthAtTheOutputRateThenStops) {
  Mixer m;
  const auto clip = Tone(100, 8000);
  const auto v = m.Play(clip.data(), uint32_t(clip.size()), 22050, 1.f, false);
  ASSERT_TRUE(m.IsPlaying(v));
  std::vector<int16_t> out(400);
  m.Render(out.data(), int(out.size()), 44100);
  // At half the output rate each clip sample covers two output samples, so 100 become 200. The
  // buffer of 400 leaves room to see the silence afterwards, and the tolerance of 2 allows for
  // rounding at the ends.
  EXPECT_NEAR(Audible(out), 200, 2) << "22.05 kHz samples last twice as many 44.1 kHz ones";
  EXPECT_FALSE(m.IsPlaying(v));
  EXPECT_EQ(m.Playing(), 0);
}

TEST(Mixer, ALoopWrapsUntilStoppedAndAStaleVoiceStopsNothing) {
  Mixer m;
  const auto clip = Tone(50, 4000);
  const auto v = m.Play(clip.data(), uint32_t(clip.size()), 44100, 1.f, true);
  std::vector<int16_t> out(500);
  m.Render(out.data(), int(out.size()), 44100);
  // 500 output samples need ten passes over the 50-sample clip. A gap at any wrap would leave
  // zeros and lower the count.
  EXPECT_EQ(Audible(out), 500);
  m.Stop(v);
  m.Stop(v);  // twice: harmless
  const auto w = m.Play(clip.data(), uint32_t(clip.size()), 44100, 1.f, true);
  m.Stop(v);  // the old handle no longer reaches the slot's new voice
  EXPECT_TRUE(m.IsPlaying(w));
}

TEST(Mixer, AFullMixerGivesTheOldestOneShotAwayButNeverALoop) {
  Mixer m;
  const auto clip = Tone(1000, 100);
  std::vector<engine::audio::Voice> loops;
  // The loops take every voice but one. The first one-shot gets that last voice, the second can
  // only replace the first, and the third can only replace the second, because a loop must never
  // make room.
  for (int i = 0; i < Mixer::kVoices - 1; ++i) loops.push_back(m.Play(clip.data(), 1000, 44100, 1.f, true));
  const auto first = m.Play(clip.data(), 1000, 44100, 1.f, false);
  const auto second = m.Play(clip.data(), 1000, 44100, 1.f, false);
  EXPECT_FALSE(m.IsPlaying(first)) << "the one-shot that played longest made room";
  EXPECT_TRUE(m.IsPlaying(second));
  for (const auto& l : loops) EXPECT_TRUE(m.IsPlaying(l));
  const auto third = m.Play(clip.data(), 1000, 44100, 1.f, false);
  EXPECT_TRUE(m.IsPlaying(third));
  EXPECT_FALSE(m.IsPlaying(second));
}

TEST(Mixer, ManyLoudSoundsAtOnceStayUnderFullScaleAndMuteIsSilence) {
  Mixer m;
  const auto clip = Tone(2000, 30000);
  for (int i = 0; i < Mixer::kVoices; ++i) m.Play(clip.data(), 2000, 44100, 2.f, false);
  std::vector<int16_t> out(1000);
  m.Render(out.data(), int(out.size()), 44100);
  // Each voice alone would peak at 60000, far beyond 16 bits. Clamping the sum would give exactly
  // 32767 and fail the strict comparison, so the mixer has to compress the peak smoothly.
  for (int16_t s : out) {
    EXPECT_LT(s, 32767);
    EXPECT_GT(s, 30000) << "louder, not clipped";
  }
  // Only 1000 of the 2000 clip samples have been used, so the voices still have sound left and the
  // silence comes from the gain, not from clips that ran out.
  m.SetMasterGain(0);
  m.Render(out.data(), int(out.size()), 44100);
  EXPECT_EQ(Audible(out), 0);
}

TEST(Mixer, BadClipsPlayNothing) {
  Mixer m;
  const auto clip = Tone(10, 100);
  EXPECT_FALSE(m.Play(nullptr, 10, 44100, 1, false));
  EXPECT_FALSE(m.Play(clip.data(), 0, 44100, 1, false));
  EXPECT_FALSE(m.Play(clip.data(), 10, 0, 1, false));
  EXPECT_FALSE(m.Play(clip.data(), 10, 44100, 0, false));
  // NaN compares false with everything, so a plain test for a gain of zero or less would let it
  // through.
  EXPECT_FALSE(m.Play(clip.data(), 10, 44100, std::nanf(""), false));
}

TEST(Audio, NothingPlaysOrIsReadWhileNothingHearsTheOutput) {
  engine::Engine e;
  engine::Audio& audio = engine::GetAudio(e);
  engine::SoundClip clip;
  clip.file = "sounds/none.wav";  // would fail to read, and log, if it were read
  EXPECT_FALSE(audio.Play(&clip));
  EXPECT_EQ(audio.Mixer().Playing(), 0);
  audio.StartCapture();
  EXPECT_TRUE(audio.IsHeard());
  // 65 steps of 1/65 s make one second. The tolerance of 65 samples below leaves one sample of
  // rounding per frame.
  for (int i = 0; i < 65; ++i) e.Step(1.f / 65);
  const auto second = audio.StopCapture();
  EXPECT_NEAR(double(second.size()), engine::Audio::kOutputRate, 65) << "a second of frames is a second of sound";
  EXPECT_FALSE(audio.IsHeard());
}

TEST(Wav, RoundTripsAndRefusesWhatIsNotPcm) {
  const std::vector<int16_t> samples{0, 1000, -1000, 32767, -32768};
  engine::audio::Pcm pcm;
  std::string why;
  ASSERT_TRUE(engine::audio::DecodeWav(engine::audio::EncodeWav(samples.data(), samples.size(), 22050), pcm, why))
      << why;
  EXPECT_EQ(pcm.sampleRate, 22050);
  EXPECT_EQ(pcm.samples, samples);

  std::string good = engine::audio::EncodeWav(samples.data(), samples.size(), 22050);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string floatFormat = good;
  floatFormat[20] = 3;  // IEEE float
  // Four bytes are two 16-bit samples, missing from the end while the header still announces the
  // full length.
  std::string cut = good.substr(0, good.size() - 4);
  // The last case keeps 36 bytes: 12 of RIFF header and 24 of format chunk, ending just before the
  // data chunk.
  const Case cases[] = {
      {"not a WAV", "hello", "is not a WAV file"},
      {"float samples", floatFormat, "is not 8- or 16-bit PCM"},
      {"cut short", cut, "is cut short"},
      {"no samples", good.substr(0, 36), "has no samples"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(engine::audio::DecodeWav(c.bytes, pcm, why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
  }
}

}  // namespace
