#pragma once
// The interface's engine service. In Phase::Input (order 10, after the input
// service) it lays out the canvases and turns this frame's touch events into
// pointer events. In Phase::Draw it builds the canvases' geometry before the scene
// (order -10: a screen the interface covers spares the scene pass) and draws it after
// (order 100). Headless it does all but the drawing.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/engine.h"
#include "engine/ui/pointer_events.h"

namespace engine {

class Canvas;
class Graphic;
class Font;
class OverlayDrawList;

struct RaycastResult {
  Handle<Node> node;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

class UiSystem : public EngineService {
 public:
  static constexpr int kInputOrder = 10;
  static constexpr int kBuildOrder = -10;
  static constexpr int kDrawOrder = 100;

  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  // Pixels a pointer has to move from its press before a drag begins.
  float dragThreshold = 10;

  // Raycast targets under a screen point, top-most first.
  void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& out);
  // The node of the top-most raycast target, or null.
  Node* RaycastTopmost(Vec2 screenPoint);
  bool IsPointerOverUi(Vec2 screenPoint) { return RaycastTopmost(screenPoint) != nullptr; }
  // The live data of a pointer that is down, or null.
  const PointerEventData* Pointer(int pointerId) const;

  // Places every canvas and rectangle for the current screen (both hooks ask for it). Runs only
  // when the screen, a root canvas or its scale, or a rectangle (RectTransform::LayoutGeneration)
  // changed since the last layout.
  void UpdateLayout();
  // Applies this frame's touch events to the laid-out interface (the Input hook calls it).
  void ProcessPointers();
  // Builds the interface geometry into `list` (the Draw hook draws it).
  void BuildDrawList(OverlayDrawList& list);

  Font* DefaultFont();

  void Add(Canvas* c);
  void Remove(Canvas* c);

 private:
  // True when nothing the layout depends on changed; otherwise records the new state.
  bool LayoutIsCurrent();
  void RaycastLaidOut(Vec2 screenPoint, std::vector<RaycastResult>& out);
  Node* TopmostLaidOut(Vec2 screenPoint);
  struct State;
  Engine& engine_;
  int inputHook_ = 0;
  int buildHook_ = 0;
  int drawHook_ = 0;
  std::unique_ptr<State> state_;
};

// The engine's interface service, made on first use.
UiSystem& GetUiSystem(Engine& engine);

}  // namespace engine
