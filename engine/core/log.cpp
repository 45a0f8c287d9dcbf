/*
 * Hands each message first to the live captures and then, if its level passes, to one spdlog
 * logger that colours its output and writes to stderr. Captures register themselves in a shared
 * list as they are built and leave it as they end, and Write walks that list.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine::log {
namespace {

std::vector<Capture*>& Captures() {
  static std::vector<Capture*> captures;
  return captures;
}

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("railstrike");
    l->set_pattern("[%l] %v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return *logger;
}

Level g_level = Level::Info;

}  // namespace

void Write(Level level, std::string_view message) {
  // Captures are fed before the level check, so a test can see a Debug message while the level is
  // Info.
  for (Capture* c : Captures()) c->entries_.push_back({level, std::string(message)});
  if (level < g_level || level == Level::Off) return;
  // The cast needs Level to keep the order of spdlog's own levels. Passing the text as an argument
  // of "{}" keeps braces in it from being read as a format.
  Logger().log(static_cast<spdlog::level::level_enum>(level), "{}", message);
}

void SetLevel(Level level) {
  g_level = level;
  // The logger filters too and starts at info, so without this line a lower g_level would still
  // print no Debug messages.
  Logger().set_level(static_cast<spdlog::level::level_enum>(level));
}

Level GetLevel() { return g_level; }

bool ParseLevel(std::string_view text, Level& out) {
  static constexpr std::pair<std::string_view, Level> kNames[] = {
      {"trace", Level::Trace}, {"debug", Level::Debug},       {"info", Level::Info}, {"warn", Level::Warn},
      {"error", Level::Error}, {"critical", Level::Critical}, {"off", Level::Off}};
  for (auto [name, level] : kNames) {
    if (name == text) {
      out = level;
      return true;
    }
  }
  return false;
}

Capture::Capture() { Captures().push_back(this); }
Capture::~Capture() { std::erase(Captures(), this); }

bool Capture::Contains(std::string_view text, Level atLeast) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.level >= atLeast && e.message.find(text) != std::string::npos; });
}

size_t Capture::Count(Level level) const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
}

}  // namespace engine::log
