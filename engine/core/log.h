#pragma once
// Logging through spdlog, kept out of this header so that only log.cpp pays for it.

#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Trace, Debug, Info, Warn, Error, Critical, Off };

void Write(Level level, std::string_view message);
void SetLevel(Level level);
Level GetLevel();
// Parses "trace", "debug", "info", "warn", "error", "critical" or "off".
bool ParseLevel(std::string_view text, Level& out);

template <class... A>
void Trace(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Trace, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warn(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Critical(fmt::format_string<A...> f, A&&... a) {
  Write(Level::Critical, fmt::format(f, std::forward<A>(a)...));
}

struct Entry {
  Level level;
  std::string message;
};

// Records every message written while it lives (nested captures all record);
// tests use it to check the fixed error texts of the framework.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }
  bool Contains(std::string_view text, Level atLeast = Level::Trace) const;
  size_t Count(Level level) const;
  void Clear() { entries_.clear(); }

 private:
  friend void Write(Level, std::string_view);
  std::vector<Entry> entries_;
};

}  // namespace engine::log
