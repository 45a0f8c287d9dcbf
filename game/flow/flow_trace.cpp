#include "game/flow/flow_trace.h"

#include <fmt/core.h>

#include <cstdio>
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/scene/engine.h"
#include "game/flow/level_manager.h"
#include "game/flow/state_machine.h"

namespace Game {

namespace {

// Lives as an engine service; its hook and subscriptions end with the engine.
class Tracer : public engine::EngineService {
 public:
  Tracer(engine::Engine& engine, engine::AssetDatabase& db, FlowTrace::Sink sink)
      : engine_(engine), db_(db), sink_(std::move(sink)) {
    hook_ = engine_.AddPhaseHook(engine::Phase::FrameEnd, 1000, [this](float) { Poll(); });
  }
  ~Tracer() override {
    for (auto& key : keys_)
      Data::EventProvider<std::string>::UnregisterEvent(Data::KeyView{key, 0}, Callback());
  }

  void StateEntered(const std::string& state) { Line(fmt::format("state {} entered", state)); }

 private:
  Data::Callback<const std::string&> Callback() { return Data::Callback<const std::string&>::Member<&Tracer::StateEntered>(this); }

  void Line(const std::string& what) {
    const std::string line = fmt::format("[flow] t={:.2f} {}", engine_.GetTime().time, what);
    if (sink_) sink_(line);
    else std::printf("%s\n", line.c_str());
  }

  void Poll() {
    // New states: the database only ever appends.
    const auto& all = db_.Assets();
    for (; seen_ < all.size(); ++seen_)
      if (auto* s = dynamic_cast<State*>(all[seen_])) {
        keys_.push_back("On" + s->Name() + "Enter");
        Data::EventProvider<std::string>::RegisterEvent(Data::KeyView{keys_.back(), 0}, Callback());
      }
    LevelManager* lm = LevelManager::Instance();
    if (lm && lm->LoadCount() != loads_) {
      loads_ = lm->LoadCount();
      Line(fmt::format("level {} loaded (index {})", lm->CurrentLevelSceneName(), lm->CurrentLevelIndex()));
    }
  }

  engine::Engine& engine_;
  engine::AssetDatabase& db_;
  FlowTrace::Sink sink_;
  int hook_ = 0;
  size_t seen_ = 0;
  uint64_t loads_ = 0;
  std::vector<std::string> keys_;
};

}  // namespace

void FlowTrace::Install(engine::Engine& engine, engine::AssetDatabase& db, Sink sink) {
  if (!engine.GetService<Tracer>()) engine.AddService<Tracer>(engine, db, std::move(sink));
}

}  // namespace Game
