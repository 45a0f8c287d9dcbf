#pragma once
// The shipped game booted headless over its own content, with its settings in a throwaway
// data folder: what a player's fresh process would run. Boot() again is a restart of the
// process over the same settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "engine/assets/asset_database.h"
#include "engine/reflect/type.h"
#include "engine/scene/engine.h"
#include "game/game.h"

namespace testgame {

template <class Base = testing::Test>
class ShippedGame : public Base {
 public:
  static void SetUpTestSuite() {
    Game::RegisterGameTypes(engine::reflect::Registry::Get());
    std::string error;
    ASSERT_TRUE(engine::reflect::Registry::Get().Finalize(&error)) << error;
  }

 protected:
  static constexpr float kDt = 1.f / 65.f;

  // `name` keeps the data folders of suites running side by side apart.
  explicit ShippedGame(const std::string& name)
      : dataDir(std::filesystem::temp_directory_path() / ("rs_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dataDir);
  }
  ~ShippedGame() override {
    engine.reset();
    db.reset();
    std::filesystem::remove_all(dataDir);
  }

  // Drops the running game, if any, and boots a new one (a new engine, so a new data bank);
  // the settings file is the fixture's.
  void Boot(Game::BootOptions options = {}) {
    engine.reset();
    db.reset();
    db = std::make_unique<engine::AssetDatabase>(engine::AssetDatabase::ContentRootFromEnvironment());
    engine = std::make_unique<engine::Engine>();
    options.settingsFile = dataDir / "settings.db";
    Game::Boot(*engine, *db, options);
  }

  // Steps fixed frames until `done` holds, at most `maxFrames`; whether it came to hold.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine->Step(kDt);
    }
    return done();
  }

  // Where a test sends the run's trace, to read it back with Traced.
  std::function<void(std::string_view)> TraceSink() {
    return [this](std::string_view line) { trace.emplace_back(line); };
  }
  bool Traced(const std::string& what) const {
    for (const auto& line : trace)
      if (line.find(what) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::AssetDatabase> db;
  std::unique_ptr<engine::Engine> engine;
  std::vector<std::string> trace;
};

}  // namespace testgame
