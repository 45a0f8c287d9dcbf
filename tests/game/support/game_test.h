#pragma once
// Shared fixture of the game tests: a fresh engine (and with it an empty data bank),
// assets made in code, and scenes built in code by name.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/type.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/databank/bank.h"
#include "game/foundation/save/save_data.h"
#include "game/game.h"

namespace gametest {

class GameTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Game::RegisterGameTypes(engine::reflect::Registry::Get());
    std::string error;
    ASSERT_TRUE(engine::reflect::Registry::Get().Finalize(&error)) << error;
  }

  GameTest() {
    store = &engine->AddService<engine::SettingsStore>();
    engine->Scenes().SetLoader(
        [this](engine::Scene& scene, std::vector<std::unique_ptr<engine::Node>>& roots, std::string& error) {
          auto it = scenes.find(scene.Name());
          if (it == scenes.end()) {
            error = "no test scene named '" + scene.Name() + "'";
            return false;
          }
          it->second(roots);
          return true;
        });
  }
  ~GameTest() override {
    engine.reset();
    assets.clear();
  }

  // An asset made in code: named, kept for the test, enabled as the loader would.
  template <class T>
  T* MakeAsset(const std::string& name, bool enable = true) {
    auto a = std::make_unique<T>();
    a->SetName(name);
    T* raw = a.get();
    assets.push_back(std::move(a));
    if (enable) raw->OnEnable();
    return raw;
  }

  // A scene the test loader builds by name: the function fills its detached roots.
  using SceneBuilder = std::function<void(std::vector<std::unique_ptr<engine::Node>>&)>;
  void DefineScene(const std::string& name, SceneBuilder builder) { scenes[name] = std::move(builder); }

  void Step(int frames = 1, float dt = 1.f / 65.f) { engine->StepFrames(frames, dt); }
  // Steps until `done` or `maxFrames`; true when done.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine->Step(1.f / 65.f);
    }
    return done();
  }

  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::SettingsStore* store = nullptr;
  std::vector<std::unique_ptr<engine::Asset>> assets;
  std::map<std::string, SceneBuilder> scenes;
};

// Records what it hears, in order, as text.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
};

}  // namespace gametest
