#pragma once
// The publisher's analytics, as far as the game calls it: every call is one JSON line,
// with the wall-clock time, the game time and the level, appended to analytics.jsonl in
// the data folder and written to the log. One write() per line on a file opened for
// appending, so a killed process leaves whole lines behind. A file that cannot be written
// is warned about once; the events still reach the log and the game plays on.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/engine.h"

namespace Kit {

class DefaultAnalytics : public engine::EngineService {
 public:
  inline static constexpr std::string_view kFileName = "analytics.jsonl";

  explicit DefaultAnalytics(engine::Engine* engine);
  ~DefaultAnalytics() override;
  DefaultAnalytics(const DefaultAnalytics&) = delete;
  DefaultAnalytics& operator=(const DefaultAnalytics&) = delete;

  // The engine's facade, made on first use: its file is analytics.jsonl beside the
  // engine's stored settings (none, log only, when the settings live in memory).
  static DefaultAnalytics& Of(engine::Engine& engine);
  // The facade of the engine being run; null without one.
  static DefaultAnalytics* Current();

  // Where the lines go from now on; an empty path writes to the log only.
  void SetFile(const std::filesystem::path& file);
  const std::filesystem::path& File() const { return _file; }
  // The level every following line carries ("" until set: written as null).
  void SetLevel(std::string levelId) { _level = std::move(levelId); }
  const std::string& Level() const { return _level; }

  void MainMenuLoaded() { Record("main_menu_loaded"); }
  void GameplayStarted() { Record("gameplay_started"); }
  // Sets the level of this and the following lines.
  void LevelStarted(std::string_view levelId);
  void LevelCompleted() { Record("level_completed"); }
  void LevelFailed() { Record("level_failed"); }
  void TutorialStepStarted(std::string_view stepName);
  void TutorialStepCompleted() { Record("tutorial_step_completed", _step); }
  void TutorialStepFailed() { Record("tutorial_step_failed", _step); }

  // Lines written to the file so far (not counting those the file refused).
  int LinesWritten() const { return _linesWritten; }
  bool HasWriteFailed() const { return _warned; }
  // One event as its line, without the newline (for the format's tests and docs).
  std::string FormatLine(std::string_view event, std::string_view step) const;

 private:
  void Record(std::string_view event, std::string_view step = {});
  void Close();
  void Fail(const char* what, int error);
  engine::Engine* _engine;
  std::filesystem::path _file;
  int _fd = -1;
  bool _triedOpen = false;
  bool _warned = false;
  int _linesWritten = 0;
  std::string _level;
  std::string _step;  // the tutorial step started last: completed and failed name it
};

}  // namespace Kit
