#pragma once
// The frame profiler's breakdown drawn over the game, shown and hidden by a key
// (F3 by default). It reads the last timed frames every half second; hidden, it
// costs one key test a frame.

#include "engine/input/input.h"
#include "engine/scene/engine.h"

namespace engine {

class Text;

class ProfilerOverlay : public EngineService {
 public:
  ProfilerOverlay(Engine& engine, Key key);
  ~ProfilerOverlay() override;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The text shown (empty until first shown).
  const std::string& Shown() const { return shown_; }

 private:
  void Tick();
  void Build();

  Engine& engine_;
  Key key_;
  int hook_ = 0;
  bool visible_ = false;
  int framesToRefresh_ = 0;
  Handle<Node> root_;
  Handle<Text> text_;
  std::string shown_;
};

// Adds the overlay to the engine once; later calls return it.
ProfilerOverlay& InstallProfilerOverlay(Engine& engine, Key key = Key::F3);

}  // namespace engine
