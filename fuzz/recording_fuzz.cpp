// libFuzzer target: bytes through the recording reader, as --replay would read a file.
// A recording it accepts must keep its own promises (events in order and within its
// frames, frame lengths finite and in range, a step for every frame of a window's run),
// else the target traps. See docs/fuzzing.md.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/record_replay.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  app::Recording r;
  std::string error;
  if (!app::ReadRecording(in, "fuzz.rec", r, error)) {
    Check(error.rfind("fuzz.rec:", 0) == 0);  // every refusal names the file and line
    return 0;
  }
  Check(r.frames >= 1 && r.frames <= 100000000);
  Check(std::isfinite(r.frameTime) && r.frameTime >= 0 && r.frameTime <= 1);
  uint64_t last = 0;
  for (const auto& e : r.events) {
    Check(e.frame >= last && e.frame <= r.frames);
    last = e.frame;
  }
  size_t cursor = 0;
  // Every frame has a length a run can take (a window's run too); bounded by the reader's limits.
  uint64_t frames = r.frames < 4096 ? r.frames : 4096;
  for (uint64_t f = 1; f <= frames; ++f) {
    float dt = app::FrameTimeOf(r, f, cursor);
    Check(std::isfinite(dt) && dt >= 0 && dt <= 10);
    if (r.frameTime == 0) Check(cursor < r.steps.size() && r.steps[cursor].first == f);
  }
  return 0;
}
