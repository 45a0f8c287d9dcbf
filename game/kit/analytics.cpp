/*
 * Turns game events into JSON lines, sends them to the log and appends them to a file when one is
 * set. The event methods end in Record, which formats the line, logs it, then opens the file on
 * first need and writes to it. _fd, _triedOpen and _warned describe the current file: after a
 * failed open or write it is left alone until SetFile is called. _level and _step carry over from
 * earlier calls into later lines.
 */
#include "game/kit/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/storage/settings_store.h"

namespace Kit {

namespace {

void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        else out += c;
    }
  }
  out += '"';
}

// UTC, to the millisecond: "2027-01-02T09:30:00.123Z".
std::string WallClockNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03d}Z", buffer, static_cast<int>(ms));
}

}  // namespace

DefaultAnalytics::DefaultAnalytics(engine::Engine* engine) : _engine(engine) {
  if (!engine) return;
  if (auto* store = engine->GetService<engine::SettingsStore>(); store && store->IsPersistent())
    _file = store->File().parent_path() / kFileName;
}

DefaultAnalytics::~DefaultAnalytics() { Close(); }

DefaultAnalytics& DefaultAnalytics::Of(engine::Engine& engine) {
  if (auto* a = engine.GetService<DefaultAnalytics>()) return *a;
  return engine.AddService<DefaultAnalytics>(&engine);
}

DefaultAnalytics* DefaultAnalytics::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &Of(*e) : nullptr;
}

void DefaultAnalytics::SetFile(const std::filesystem::path& file) {
  Close();
  _file = file;
  // Both flags are cleared so that the new path gets its own open attempt and its own warning;
  // _linesWritten keeps counting across files.
  _triedOpen = false;
  _warned = false;
}

void DefaultAnalytics::Close() {
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

void DefaultAnalytics::LevelStarted(std::string_view levelId) {
  _level = std::string(levelId);
  Record("level_started");
}

void DefaultAnalytics::TutorialStepStarted(std::string_view stepName) {
  _step = std::string(stepName);
  Record("tutorial_step_started", _step);
}

std::string DefaultAnalytics::FormatLine(std::string_view event, std::string_view step) const {
  std::string line = "{\"time\":";
  AppendEscaped(line, WallClockNow());
  line += fmt::format(",\"gameTime\":{:.3f},\"event\":", _engine ? _engine->GetTime().time : 0.f);
  AppendEscaped(line, event);
  line += ",\"level\":";
  // The level key is written even when no level is set, while the step key is left out when empty.
  if (_level.empty()) line += "null";
  else AppendEscaped(line, _level);
  if (!step.empty()) {
    line += ",\"step\":";
    AppendEscaped(line, step);
  }
  line += '}';
  return line;
}

// Callers pass the error code in, because Close could change errno before the message is built.
void DefaultAnalytics::Fail(const char* what, int error) {
  Close();
  if (_warned) return;
  _warned = true;
  engine::log::Warn("analytics: cannot {} '{}': {}; events go to the log only", what, _file.string(),
                    std::strerror(error));
}

void DefaultAnalytics::Record(std::string_view event, std::string_view step) {
  std::string line = FormatLine(event, step);
  engine::log::Info("[analytics] {}", line);
  if (_file.empty()) return;
  if (_fd < 0) {
    if (_triedOpen) return;  // refused once: the log has it
    // Set before the attempt, so that a failed open is not repeated for each event.
    _triedOpen = true;
    _fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (_fd < 0) return Fail("open", errno);
  }
  line += '\n';
  // One write of the whole line: appends of one call are never interleaved or cut by a kill.
  const ssize_t n = ::write(_fd, line.data(), line.size());
  // A short write sets no errno, so ENOSPC is reported in its place.
  if (n != static_cast<ssize_t>(line.size())) return Fail("append to", n < 0 ? errno : ENOSPC);
  ++_linesWritten;
}

}  // namespace Kit
