/*
 * Writes a timestamped line for state entries and level loads, so a run can be followed without a
 * screen. A poll at the end of the frame subscribes to the entry event of each state newly found
 * in the asset database and compares the level manager's load counter with the last value seen.
 * State lines are written as the event arrives, level lines only at the next poll.
 */
#include "game/flow/flow_trace.h"

#include <fmt/core.h>

#include <cstdio>
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/scene/engine.h"
#include "game/flow/level_manager.h"
#include "game/flow/state.h"
#include "game/foundation/databank/bank.h"

namespace Game {

namespace {

// Lives as an engine service; its hook and subscriptions end with the engine.
class Tracer : public engine::EngineService {
 public:
  Tracer(engine::Engine& engine, engine::AssetDatabase& db, FlowTrace::Sink sink)
      : _engine(engine), _db(db), _sink(std::move(sink)) {
    _hook = _engine.AddPhaseHook(engine::Phase::FrameEnd, 1000, [this](float) { Poll(); });
  }

  void StateEntered(const std::string& state) { Line(fmt::format("state {} entered", state)); }

 private:
  Data::Callback<const std::string&> Callback() {
    return Data::Callback<const std::string&>::Member<&Tracer::StateEntered>(this);
  }

  void Line(const std::string& what) {
    const std::string line = fmt::format("[flow] t={:.2f} {}", _engine.GetTime().time, what);
    if (_sink) _sink(line);
    else std::printf("%s\n", line.c_str());
  }

  void Poll() {
    // New states: the database only ever appends.
    const auto& all = _db.Assets();
    // _seen persists between polls, so each asset is examined once. A state entered before the
    // poll that first finds it gets no line for that entry.
    for (; _seen < all.size(); ++_seen)
      if (auto* s = dynamic_cast<State*>(all[_seen])) {
        _entered.push_back(
            Data::EventProvider<std::string>::Subscribe(Data::KeyView{"On" + s->Name() + "Enter", 0}, Callback()));
      }
    LevelManager* lm = LevelManager::Instance();
    // Two loads between polls give one line, naming the level current at the poll.
    if (lm && lm->LoadCount() != _loads) {
      _loads = lm->LoadCount();
      Line(fmt::format("level {} loaded (index {})", lm->CurrentLevelSceneName(), lm->CurrentLevelIndex()));
    }
  }

  engine::Engine& _engine;
  engine::AssetDatabase& _db;
  FlowTrace::Sink _sink;
  int _hook = 0;
  size_t _seen = 0;
  uint64_t _loads = 0;
  std::vector<Data::Subscription> _entered;
};

}  // namespace

void FlowTrace::Install(engine::Engine& engine, engine::AssetDatabase& db, Sink sink) {
  // A second call keeps the first tracer and its sink; the new sink is ignored.
  if (!engine.GetService<Tracer>()) engine.AddService<Tracer>(engine, db, std::move(sink));
}

}  // namespace Game
