#pragma once
// The in-game inspector of window runs (Dear ImGui): the scene tree with each node's
// components and their registered fields, edited live, and the frame profiler. F1 shows
// and hides it. It is built only into the window module, so headless runs never have it.

#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

class Engine;

class Inspector {
 public:
  // `select`: the name of a node to show at first (none: the tree alone).
  Inspector(SDL_Window* window, void* glContext, bool visible, std::string select = {});
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  // True when the inspector takes the event (F1, or the pointer over its panel).
  bool OnEvent(const SDL_Event& event);
  // Draws over the frame the engine drew, when shown.
  void Draw(Engine& engine);
  bool Visible() const { return visible_; }

 private:
  bool visible_ = false;
  bool ready_ = false;
  const void* selected_ = nullptr;  // the node shown in the fields panel
  std::string select_;              // a node to select by name, once it exists
};

}  // namespace engine
