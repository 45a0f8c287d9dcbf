#include "app/record_replay.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "engine/scene/engine.h"

namespace app {
namespace {

// "railstrike-record 1", then: "seed N", "frame-time S" (0 for a window's run, whose
// every frame has its own step line), and in frame order
// "step F S" (frame F lasted S seconds), "touch F finger phase x y", "key F key 0|1",
// and at a clean end "frames N". Floats are written to read back exactly.
constexpr const char* kMagic = "railstrike-record 1";
constexpr uint64_t kMaxFrames = 100000000;
// A run may go on this long past its last event or step line (an hour at 60 frames a
// second): a frame count far past anything the file holds is not a recording of a run.
constexpr uint64_t kMaxTrailingFrames = 216000;
// A recording is read whole; one past this size is refused before it is read.
constexpr uintmax_t kMaxRecordingBytes = uintmax_t(256) << 20;
constexpr size_t kMaxLineBytes = 256;
constexpr const char* kPhases[] = {"began", "moved", "stationary", "ended", "canceled"};

}  // namespace

struct Recorder::State {
  std::FILE* file = nullptr;
  std::filesystem::path path;
  float frameTime = 0;
  engine::Engine* engine = nullptr;
  int hook = -1;
  std::string failure;  // the first write that failed; nothing after it is trusted

  // Flushes and notes the first failure (a full device, an I/O error).
  void Flush() {
    if (!file || !failure.empty()) return;
    if (std::fflush(file) != 0 || std::ferror(file)) failure = std::strerror(errno ? errno : EIO);
  }
};

bool Recorder::Open(const std::filesystem::path& file, uint64_t seed, float frameTime, std::string& error) {
  state_ = std::make_shared<State>();
  state_->file = std::fopen(file.c_str(), "w");
  if (!state_->file) {
    error = std::string("cannot write it: ") + std::strerror(errno);
    return false;
  }
  state_->path = file;
  state_->frameTime = frameTime;
  std::fprintf(state_->file, "%s\nseed %" PRIu64 "\nframe-time %.9g\n", kMagic, seed, double(frameTime));
  state_->Flush();
  if (!state_->failure.empty()) {
    error = "cannot write it: " + state_->failure;
    return false;
  }
  return true;
}

void Recorder::Attach(engine::Engine& engine) {
  auto state = state_;
  state->engine = &engine;
  engine::GetInput(engine).SetInjectionObserver([state](const engine::Input::Injected& e) {
    uint64_t frame = state->engine->GetTime().frameCount;
    if (e.key == engine::Key::None)
      std::fprintf(state->file, "touch %" PRIu64 " %d %s %.9g %.9g\n", frame, e.touch.fingerId,
                   kPhases[static_cast<int>(e.touch.phase)], double(e.touch.position.x), double(e.touch.position.y));
    else std::fprintf(state->file, "key %" PRIu64 " %d %d\n", frame, static_cast<int>(e.key), e.down ? 1 : 0);
  });
  // First of the frame: its length, before anything in it can inject.
  state->hook = engine.AddPhaseHook(engine::Phase::Input, -2000, [state](float) {
    const auto& t = state->engine->GetTime();
    // A window's run (frame time 0) gives every frame its own step line.
    if (state->frameTime == 0 || t.unscaledDeltaTime != state->frameTime)
      std::fprintf(state->file, "step %" PRIu64 " %.9g\n", t.frameCount, double(t.unscaledDeltaTime));
    state->Flush();
  });
}

bool Recorder::Finish(uint64_t frames, std::string& error) {
  if (!state_ || !state_->file) return true;
  std::fprintf(state_->file, "frames %" PRIu64 "\n", frames);
  state_->Flush();
  // Written, but to a file nobody can find any more: its folder was removed or it was
  // replaced while the run went on.
  struct stat open {
  }, named{};
  if (state_->failure.empty() &&
      (::fstat(::fileno(state_->file), &open) != 0 || ::stat(state_->path.c_str(), &named) != 0 ||
       open.st_ino != named.st_ino || open.st_dev != named.st_dev))
    state_->failure = "the file is gone from its folder (removed while recording)";
  if (state_->failure.empty() && std::fclose(state_->file) != 0) state_->failure = std::strerror(errno);
  else if (!state_->failure.empty()) std::fclose(state_->file);
  state_->file = nullptr;
  if (state_->failure.empty()) return true;
  error = "the recording is incomplete: " + state_->failure;
  return false;
}

Recorder::~Recorder() {
  if (!state_) return;
  // The engine must still be alive here if Attach was called. Both callbacks write to the file, so
  // they are removed before it is closed.
  if (state_->engine) {
    engine::GetInput(*state_->engine).SetInjectionObserver(nullptr);
    state_->engine->RemovePhaseHook(state_->hook);
  }
  if (state_->file) std::fclose(state_->file);
  state_->file = nullptr;
}

bool ReadRecording(const std::filesystem::path& file, Recording& out, std::string& error) {
  // What it is, before anything is read: a folder opens as an empty stream and a
  // device never ends.
  std::error_code ec;
  auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found || ec) {
    error =
        file.string() + ": " + (status.type() == std::filesystem::file_type::not_found ? "no such file" : ec.message());
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    error = file.string() + ": is a folder, not a recording";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error = file.string() + ": is not a regular file (a device, a pipe or a socket), not a recording";
    return false;
  }
  auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxRecordingBytes) {
    error = file.string() + ": " +
            (ec ? ec.message()
                : std::to_string(size) + " bytes, over the limit of " + std::to_string(kMaxRecordingBytes) +
                      " for a recording");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  return ReadRecording(in, file.string(), out, error);
}

bool ReadRecording(std::istream& in, const std::string& name, Recording& out, std::string& error) {
  const std::string file = name;
  out = {};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = file + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  bool haveSeed = false, haveFrameTime = false, haveFrames = false;
  uint64_t lastFrame = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > kMaxLineBytes) return fail("a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    if (haveFrames && !line.empty()) return fail("a line after the frame count, which ends a recording");
    if (number == 1) {
      if (line != kMagic) return fail("not a recording (expected \"" + std::string(kMagic) + "\")");
      continue;
    }
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    auto frameOf = [&](uint64_t& frame) {
      if (!(words >> frame) || frame > kMaxFrames) return false;
      return frame >= lastFrame;
    };
    auto finite = [](float v) { return std::isfinite(v); };
    if (kind == "seed") {
      // As the command line takes it: decimal digits only, so "-1" is not read as 2^64 - 1.
      std::string digits;
      words >> digits;
      bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
      errno = 0;
      if (whole) out.seed = std::strtoull(digits.c_str(), nullptr, 10);
      if (!whole || errno == ERANGE) return fail("expected a seed, a whole number from 0 to 18446744073709551615");
      haveSeed = true;
    } else if (kind == "frame-time") {
      if (!(words >> out.frameTime) || !finite(out.frameTime) || out.frameTime < 0 || out.frameTime > 1)
        return fail("expected a frame time from 0 to 1 seconds");  // 0: every frame has a step line
      haveFrameTime = true;
    } else if (kind == "step") {
      uint64_t frame;
      float dt;
      if (!frameOf(frame) || frame == 0 || !(words >> dt) || !finite(dt) || dt < 0 || dt > 10)
        return fail("expected \"step FRAME SECONDS\" with frames from 1 in order and 0 to 10 seconds");
      out.steps.emplace_back(frame, dt);
      lastFrame = frame;
    } else if (kind == "touch") {
      Recording::Event e;
      std::string phase;
      if (!frameOf(e.frame) ||
          !(words >> e.input.touch.fingerId >> phase >> e.input.touch.position.x >> e.input.touch.position.y) ||
          !finite(e.input.touch.position.x) || !finite(e.input.touch.position.y))
        return fail("expected \"touch FRAME FINGER PHASE X Y\" with frames in order");
      int p = -1;
      for (int i = 0; i < 5; ++i)
        if (phase == kPhases[i]) p = i;
      if (p < 0) return fail("unknown touch phase '" + phase + "' (began, moved, stationary, ended, canceled)");
      e.input.touch.phase = static_cast<engine::TouchPhase>(p);
      out.events.push_back(e);
      lastFrame = e.frame;
    } else if (kind == "key") {
      Recording::Event e;
      int key, down;
      if (!frameOf(e.frame) || !(words >> key >> down) || key <= 0 || key >= static_cast<int>(engine::Key::Count) ||
          (down != 0 && down != 1))
        return fail("expected \"key FRAME KEY 0|1\" with frames in order");
      e.input.key = static_cast<engine::Key>(key);
      e.input.down = down == 1;
      out.events.push_back(e);
      lastFrame = e.frame;
    } else if (kind == "frames") {
      if (!(words >> out.frames) || out.frames > kMaxFrames || out.frames < lastFrame)
        return fail("expected the run's frame count, not before its last event");
      if (out.frames - lastFrame > kMaxTrailingFrames)
        return fail("the frame count " + std::to_string(out.frames) + " is more than " +
                    std::to_string(kMaxTrailingFrames) + " frames past the last line of the recording (frame " +
                    std::to_string(lastFrame) + ")");
      haveFrames = true;
    } else {
      return fail("unknown line '" + kind + "'");
    }
    if (std::string rest; words >> rest) return fail("unexpected '" + rest + "' at the end of the line");
  }
  if (in.bad()) return fail("cannot be read to its end");
  if (number == 0) return fail("empty file, not a recording");
  if (!haveSeed || !haveFrameTime) return fail("the recording lacks its seed or frame time");
  // A run that was killed: play up to the frame after its last event (a window's run only
  // to its last step: the frames after it have no length).
  if (out.frames == 0) out.frames = out.frameTime == 0 && !out.steps.empty() ? out.steps.back().first : lastFrame + 1;
  // Frame time 0 is a window's run: every frame carries its own length, else it would play frozen.
  if (out.frameTime == 0) {
    for (uint64_t f = 1; f <= out.frames; ++f)
      if (f > out.steps.size() || out.steps[f - 1].first != f)
        return fail("frame time 0 (a window's run) needs a step line for every frame; frame " + std::to_string(f) +
                    " has none");
  }
  return true;
}

void AttachReplay(engine::Engine& engine, std::shared_ptr<const Recording> recording) {
  auto next = std::make_shared<size_t>(0);
  engine.AddPhaseHook(engine::Phase::Input, -1000, [&engine, recording, next](float) {
    uint64_t frame = engine.GetTime().frameCount;
    auto& input = engine::GetInput(engine);
    // Injected during frame F, an event is applied at the start of frame F + 1.
    while (*next < recording->events.size() && recording->events[*next].frame < frame) {
      const auto& e = recording->events[(*next)++].input;
      if (e.key == engine::Key::None) input.InjectTouch(e.touch.fingerId, e.touch.phase, e.touch.position);
      else input.InjectKey(e.key, e.down);
    }
  });
}

// The caller owns the cursor, starts it at 0 and asks for frames in rising order. With steps at
// frames 5 and 9, asking for 6 moves the cursor to 9 and returns the default length.
float FrameTimeOf(const Recording& recording, uint64_t frame, size_t& cursor) {
  while (cursor < recording.steps.size() && recording.steps[cursor].first < frame) ++cursor;
  // The cursor stays on the match, so asking for the same frame again gives the same answer.
  if (cursor < recording.steps.size() && recording.steps[cursor].first == frame) return recording.steps[cursor].second;
  return recording.frameTime;
}

}  // namespace app
