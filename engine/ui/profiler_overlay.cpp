/*
 * Shows the profiler's breakdown as text on a canvas of its own. A hook at the end of each frame
 * runs Tick, which tests the key and, while visible, renews the text at intervals. The nodes are
 * built on first show and afterwards switched on and off through the handle to their root.
 */
#include "engine/ui/profiler_overlay.h"

#include "engine/core/profiler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
constexpr int kRefreshFrames = 32;  // about half a second at the frame cap
constexpr int kRecentSamples = 8;   // timed frames averaged for the figures
}  // namespace

ProfilerOverlay::ProfilerOverlay(Engine& engine, Key key) : engine_(engine), key_(key) {
  hook_ = engine_.AddPhaseHook(
      Phase::FrameEnd, 900, [this](float) { Tick(); }, "profiler overlay");
}

// The hook's lambda holds `this`, so it must not outlive the overlay.
ProfilerOverlay::~ProfilerOverlay() { engine_.RemovePhaseHook(hook_); }

void ProfilerOverlay::SetVisible(bool visible) {
  visible_ = visible;
  if (visible_ && !root_) Build();
  if (Node* n = root_.Get()) n->SetActive(visible_);
  // Makes the next Tick refresh at once, so old figures do not linger after showing.
  framesToRefresh_ = 0;
}

void ProfilerOverlay::Build() {
  Scene* scene = engine_.Scenes().PersistentScene();
  Node* root = scene->CreateNode("Profiler Overlay");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 30000;  // above every game canvas
  Node* panel = root->CreateChild("Panel");
  auto* rt = panel->AddComponent<RectTransform>();
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta({0, 900});
  rt->SetAnchoredPosition({0, 0});
  panel->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
  Node* label = panel->CreateChild("Breakdown");
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->SetAnchors({0, 0}, {1, 1});
  // With stretched anchors and the default centred pivot, this leaves a margin of 20 on every
  // side.
  lrt->SetSizeDelta({-40, -40});
  lrt->SetAnchoredPosition({0, 0});
  Text* text = label->AddComponent<Text>();
  text->fontSize = 26;
  text->color = {1, 1, 1, 1};
  root_ = root;
  text_ = text;
}

void ProfilerOverlay::Tick() {
  if (GetInput(engine_).GetKeyDown(key_)) SetVisible(!visible_);
  // After a refresh the counter is 32, so 31 visible frames pass and the next one refreshes.
  if (!visible_ || --framesToRefresh_ > 0) return;
  framesToRefresh_ = kRefreshFrames;
  shown_ = profile::FormatBreakdown(profile::Breakdown(kRecentSamples), kRecentSamples);
  if (Text* t = text_.Get()) t->SetText(shown_);
}

// The key counts only on the first call; a later call returns the existing overlay with its key
// unchanged.
ProfilerOverlay& InstallProfilerOverlay(Engine& engine, Key key) {
  if (auto* o = engine.GetService<ProfilerOverlay>()) return *o;
  return engine.AddService<ProfilerOverlay>(engine, key);
}

}  // namespace engine
