#include "engine/platform/audio_device.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

// Output kept queued ahead of the speaker: enough to ride out a slow frame, short enough that
// a shot is heard with its flash.
constexpr int kQueuedSamples = Audio::kOutputRate * 60 / 1000;

struct Device {
  SDL_AudioDeviceID id = 0;
  int hook = -1;
  std::array<int16_t, kQueuedSamples> buffer{};
};
Device g_device;  // one window, one speaker

// A Linux machine with no sound card and no sound server (a build machine, a container):
// asking ALSA anyway only fills the terminal with its complaints. SDL_AUDIODRIVER overrides.
bool NoSoundHere() {
#ifdef __linux__
  if (std::getenv("SDL_AUDIODRIVER")) return false;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (std::filesystem::exists(std::string(run) + socket, ec)) return false;
  return true;
#else
  return false;
#endif
}

}  // namespace

void OpenAudioDevice(Engine& engine) {
  if (g_device.id) return;
  if (NoSoundHere()) {
    log::Info("no sound: this machine has no sound card or sound server");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info("no sound: SDL's audio did not start ({})", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = Audio::kOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  g_device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device.id) {
    log::Info("no sound: no audio device ({})", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Audio& audio = GetAudio(engine);
  audio.Attach();
  g_device.hook = engine.AddPhaseHook(
      Phase::FrameEnd, 950,
      [&audio](float) {
        const int queued = int(SDL_GetQueuedAudioSize(g_device.id) / sizeof(int16_t));
        const int frames = kQueuedSamples - queued;
        if (frames <= 0) return;
        audio.Render(g_device.buffer.data(), frames);
        SDL_QueueAudio(g_device.id, g_device.buffer.data(), Uint32(frames * sizeof(int16_t)));
      },
      "audio device");
  SDL_PauseAudioDevice(g_device.id, 0);
}

void CloseAudioDevice(Engine& engine) {
  if (!g_device.id) return;
  if (g_device.hook >= 0) engine.RemovePhaseHook(g_device.hook);
  g_device.hook = -1;
  SDL_CloseAudioDevice(g_device.id);
  g_device.id = 0;
  if (Audio* audio = FindAudio(engine)) audio->Detach();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
