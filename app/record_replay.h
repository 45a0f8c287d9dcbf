#pragma once
// Recording a run (its seed, frame times and every input event with its frame) and
// playing it back headless, to the same trace.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {
class Engine;
}

namespace app {

struct Recording {
  struct Event {
    uint64_t frame = 0;  // the frame it was injected in; it is applied at the next one
    engine::Input::Injected input;
  };
  uint64_t seed = 1;
  float frameTime = 0;                            // every frame's length unless `steps` says otherwise
  std::vector<std::pair<uint64_t, float>> steps;  // frames of another length, in order
  std::vector<Event> events;                      // in injection order
  uint64_t frames = 0;                            // frames the run had; 0 if it did not end cleanly
};

// Writes a recording line by line as the run goes, so a run that is killed still
// leaves every event up to its last frame.
class Recorder {
 public:
  // False with the reason when the file cannot be written.
  bool Open(const std::filesystem::path& file, uint64_t seed, float frameTime, std::string& error);
  // Records from now on: every injected event and every frame whose length is not `frameTime`.
  void Attach(engine::Engine& engine);
  // Writes the frame count (on a clean end of the run) and closes the file. False,
  // with the reason, when any write of the run failed (a full device) or the file is
  // gone from its folder: the recording is not whole.
  bool Finish(uint64_t frames, std::string& error);
  ~Recorder();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Reads a recording, refusing anything malformed with "file:line: message": events
// after its frame count, a frame time of 0 without a step line for every frame, a
// seed outside 0..2^64-1, a frame count far past its last line. Only a regular file
// of at most 256 MiB is read (a folder or a device is refused before reading).
bool ReadRecording(const std::filesystem::path& file, Recording& out, std::string& error);
// The same from a stream (`name` labels the errors); the fuzz target reads through it.
bool ReadRecording(std::istream& in, const std::string& name, Recording& out, std::string& error);

// Injects the recording's events into `engine` at the frames they were recorded in
// (its Phase::Input, before the input layer applies its queue).
void AttachReplay(engine::Engine& engine, std::shared_ptr<const Recording> recording);

// The length of frame `frame` (1-based) in the recording.
float FrameTimeOf(const Recording& recording, uint64_t frame, size_t& cursor);

}  // namespace app
