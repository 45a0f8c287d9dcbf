#pragma once
// SDL's audio device fed from the engine's mixer, for windowed runs.

namespace engine {
class Engine;

// Opens the default output device and feeds it at the end of each frame; a machine with no
// device plays silent (logged once). Closing stops the feed.
void OpenAudioDevice(Engine& engine);
void CloseAudioDevice(Engine& engine);
}  // namespace engine
