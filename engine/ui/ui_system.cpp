/*
 * Drives an engine's interface from phase hooks: canvases are laid out, touches become handler
 * calls, and graphics become a draw list for the renderer. Layout, hit testing and drawing each
 * walk the node trees below the registered root canvases. Hit testing and drawing read the
 * rectangles that UpdateLayout placed, so it has to run before them. A touch goes to the topmost
 * node under it and from there up to the nearest handler, with its state kept per finger until it
 * ends. The walks share the scratch lists in State, whose contents last only until the next use.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <map>

#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"
#include "engine/render/camera.h"
#include "engine/render/overlay.h"
#include "engine/render/render_system.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The nearest node from `from` upwards with an enabled component handling T.
template <class T>
Node* FindHandler(Node* from) {
  // Starts at the hit node itself, so a child without such a handler passes the event to its
  // nearest ancestor that has one. A null start gives null.
  for (Node* n = from; n; n = n->Parent())
    for (auto& c : n->Components())
      if (c->IsAlive() && dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) return n;
  return nullptr;
}

// Calls every handler of T on the node, from a snapshot so handlers may change the node.
template <class T, class F>
bool Execute(Node* node, F&& call) {
  // The result tells whether the node had targets at the start, not whether each of them was still
  // there to be called.
  if (!node) return false;
  std::vector<Handle<Component>> targets;
  for (auto& c : node->Components())
    if (c->IsAlive() && dynamic_cast<T*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
  // Handles are looked up again before each call, because an earlier handler may have destroyed or
  // disabled a later one.
  for (auto& h : targets)
    if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<T*>(c));
  return !targets.empty();
}

bool Inside(const Rect& r, Vec2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height; }

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

struct UiSystem::State {
  // Not owned: a canvas has to be taken out with Remove before it is destroyed, since the walks
  // call into each entry.
  std::vector<Canvas*> canvases;
  std::map<int, PointerEventData> pointers;
  std::unique_ptr<Font> defaultFont;
  bool defaultFontTried = false;
  OverlayDrawList drawList;
  UiMesh mesh;
  std::vector<Graphic*> graphics;
  std::vector<RaycastResult> hits;
  // Reused between frames, so a steady frame allocates nothing.
  std::vector<Canvas*> roots;
  std::vector<Node*> stack;
  // What the last layout was made for: the screen, the rectangles' generation, and each
  // root canvas with its scale. The layout runs again only when one of them changed.
  struct CanvasKey {
    Canvas* canvas;
    float scale;
    bool operator==(const CanvasKey&) const = default;
  };
  bool laidOut = false;
  Vec2 laidOutScreen{0};
  uint64_t laidOutGeneration = 0;
  std::vector<CanvasKey> laidOutCanvases;
  std::vector<CanvasKey> canvasScratch;

  // Refills and returns one shared list, in the order the canvases were added. The next call
  // overwrites it, so a caller that runs other code while looping needs its own copy.
  std::vector<Canvas*>& RootCanvases() {
    roots.clear();
    for (Canvas* c : canvases)
      if (c && c->IsRootCanvas()) roots.push_back(c);
    return roots;
  }
};

UiSystem::UiSystem(Engine& engine) : engine_(engine), state_(std::make_unique<State>()) {
  inputHook_ = engine_.AddPhaseHook(
      Phase::Input, kInputOrder,
      [this](float) {
        UpdateLayout();
        ProcessPointers();
      },
      "ui input");
  buildHook_ = engine_.AddPhaseHook(
      Phase::Draw, kBuildOrder,
      [this](float) {
        RenderSystem* r = FindRenderSystem(engine_);
        // Cleared before the early return, so the draw hook finds no geometry of an earlier frame.
        state_->drawList.Clear();
        if (!r || !r->HasGraphics()) return;
        // Nodes or the screen may have changed since the input phase; if not, this costs only the
        // comparison.
        UpdateLayout();
        BuildDrawList(state_->drawList);
        r->SetSceneCover(state_->drawList.ScreenCover());
      },
      "ui build");
  drawHook_ = engine_.AddPhaseHook(
      Phase::Draw, kDrawOrder,
      [this](float) {
        RenderSystem* r = FindRenderSystem(engine_);
        if (r && r->HasGraphics()) r->DrawOverlay(state_->drawList);
      },
      "ui draw");
}

UiSystem::~UiSystem() {
  // The hooks capture `this`, so they must not outlive the service.
  engine_.RemovePhaseHook(inputHook_);
  engine_.RemovePhaseHook(buildHook_);
  engine_.RemovePhaseHook(drawHook_);
}

void UiSystem::Add(Canvas* c) {
  state_->laidOut = false;
  if (std::find(state_->canvases.begin(), state_->canvases.end(), c) == state_->canvases.end())
    state_->canvases.push_back(c);
}

void UiSystem::Remove(Canvas* c) {
  // Comparing the canvas lists is not enough: a new canvas at the same address and scale would
  // look like the old one.
  state_->laidOut = false;
  std::erase(state_->canvases, c);
}

Font* UiSystem::DefaultFont() {
  if (!state_->defaultFontTried) {
    // Set before the attempt, so a font that fails to load is logged once and null is returned
    // from then on.
    state_->defaultFontTried = true;
    auto f = std::make_unique<Font>();
    f->SetName("Default font");
    f->SetDatabase(FindAssetDatabase(engine_));  // the app's content folder, not the working one
    std::string error;
    if (f->Load(&error)) state_->defaultFont = std::move(f);
    else log::Error("interface: no default font: {}", error);
  }
  return state_->defaultFont.get();
}

// A false answer has already stored the new state, so the caller must lay out then; asking again
// would give true.
bool UiSystem::LayoutIsCurrent() {
  State& s = *state_;
  s.canvasScratch.clear();
  for (Canvas* c : s.canvases)
    if (c && c->IsRootCanvas()) s.canvasScratch.push_back({c, c->ScaleFactor()});
  const Vec2 screen = GetScreen(engine_).Size();
  const uint64_t generation = RectTransform::LayoutGeneration();
  if (s.laidOut && screen == s.laidOutScreen && generation == s.laidOutGeneration &&
      s.canvasScratch == s.laidOutCanvases)
    return true;
  s.laidOut = true;
  s.laidOutScreen = screen;
  // This is the generation from before the layout runs, so a later change to it makes the next
  // call lay out again.
  s.laidOutGeneration = generation;
  std::swap(s.laidOutCanvases, s.canvasScratch);
  return false;
}

void UiSystem::UpdateLayout() {
  if (LayoutIsCurrent()) return;
  std::vector<Node*>& stack = state_->stack;
  stack.clear();
  for (Canvas* c : state_->RootCanvases()) {
    c->UpdateTransform();
    stack.push_back(c->GetNode());
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      // Leaves out the whole subtree, as the children are never pushed.
      if (!n->ActiveInHierarchy()) continue;
      if (RectTransform* rt = n->GetComponent<RectTransform>()) rt->Sync();
      // Pushed last to first, so they are popped in sibling order, each parent before its
      // children.
      for (auto it = n->Children().rbegin(); it != n->Children().rend(); ++it) stack.push_back(it->get());
    }
  }
}

void UiSystem::Raycast(Vec2 p, std::vector<RaycastResult>& out) {
  // The LaidOut variants leave this out; ProcessPointers uses them and counts on the layout its
  // hook has just made.
  UpdateLayout();
  RaycastLaidOut(p, out);
}

void UiSystem::RaycastLaidOut(Vec2 p, std::vector<RaycastResult>& out) {
  out.clear();
  std::vector<Canvas*>& roots = state_->RootCanvases();
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
  for (Canvas* c : roots) {
    // Only overlay canvases are tested, as their world space is screen pixels and `p` can be used
    // in it directly.
    if (!c->IsOverlay() || !c->IsActiveAndEnabled()) continue;
    // Graphics in drawing order; the last drawn is on top.
    std::vector<Graphic*>& list = state_->graphics;
    list.clear();
    struct Walk {
      static void Go(Node* n, bool blocks, std::vector<Graphic*>& out) {
        if (!n->ActiveInHierarchy()) return;
        // A group can only take raycasts away: below one that does not block them, a nested group
        // cannot bring them back.
        if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->Enabled())
          blocks = blocks && g->blocksRaycasts;
        if (blocks)
          for (auto& comp : n->Components())
            if (auto* gr = dynamic_cast<Graphic*>(comp.get());
                gr && gr->IsAlive() && gr->Enabled() && gr->raycastTarget)
              out.push_back(gr);
        for (auto& child : n->Children()) Go(child.get(), blocks, out);
      }
    };
    Walk::Go(c->GetNode(), true, list);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      Graphic* g = *it;
      RectTransform* rt = g->GetRectTransform();
      if (!rt) continue;
      // Takes the point into the node's own space, where the rectangle is axis-aligned even if the
      // node is rotated or scaled.
      Vec4 local = glm::inverse(g->GetNode()->LocalToWorld()) * Vec4(p, 0, 1);
      if (Inside(rt->GetRect(), Vec2(local))) out.push_back({Handle<Node>(g->GetNode()), g, c});
    }
  }
}

Node* UiSystem::RaycastTopmost(Vec2 p) {
  UpdateLayout();
  return TopmostLaidOut(p);
}

Node* UiSystem::TopmostLaidOut(Vec2 p) {
  RaycastLaidOut(p, state_->hits);
  return state_->hits.empty() ? nullptr : state_->hits.front().node.Get();
}

// The result points into the map, so it is good only until the touch ends or is canceled, or the
// finger begins a new one.
const PointerEventData* UiSystem::Pointer(int id) const {
  auto it = state_->pointers.find(id);
  return it == state_->pointers.end() ? nullptr : &it->second;
}

void UiSystem::ProcessPointers() {
  Input& input = GetInput(engine_);
  if (input.FrameEvents().empty()) return;
  // A copy, because a handler may reach the input service and change its list during the loop.
  const std::vector<TouchEvent> events = input.FrameEvents();
  for (const TouchEvent& e : events) {
    auto& pointers = state_->pointers;
    if (e.phase == TouchPhase::Began) {
      Node* hit = TopmostLaidOut(e.position);
      // Map entries stay put, so the handlers below see the live data of this pointer.
      PointerEventData& d = pointers[e.fingerId] = PointerEventData{};
      d.pointerId = e.fingerId;
      d.position = d.pressPosition = e.position;
      d.eligibleForClick = true;
      d.clickCount = 1;
      d.pointerCurrentRaycast = hit;
      d.rawPointerPress = hit;
      Node* press = FindHandler<IPointerDownHandler>(hit);
      Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
      // With no down handler on the way up, the nearest click handler counts as pressed, so a
      // component that handles only clicks still gets them.
      d.pointerPress = press ? press : FindHandler<IPointerClickHandler>(hit);
      d.pointerDrag = FindHandler<IDragHandler>(hit);
      continue;
    }
    auto it = pointers.find(e.fingerId);
    // A finger whose start was not seen has no entry, and its later events are ignored.
    if (it == pointers.end()) continue;
    PointerEventData& d = it->second;
    // Taken before the position is overwritten; it is the step since this finger's last event,
    // while the drag test below measures from the press.
    d.delta = e.position - d.position;
    d.position = e.position;
    d.pointerCurrentRaycast = TopmostLaidOut(e.position);
    if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
      Node* drag = d.pointerDrag.Get();
      if (!d.dragging && drag) {
        Vec2 moved = d.position - d.pressPosition;
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100 and starts the drag.
        if (glm::dot(moved, moved) >= dragThreshold * dragThreshold) {
          d.dragging = true;
          Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
      }
      // The handle is read again because OnBeginDrag may have destroyed the node.
      if (d.dragging && (drag = d.pointerDrag.Get())) {
        // Dragging something other than what was pressed releases the press, without a click.
        if (d.pointerPress && d.pointerPress.Get() != drag) {
          Node* press = d.pointerPress.Get();
          d.eligibleForClick = false;
          // Emptied before the call, so the end of the touch does not send a second pointer up.
          d.pointerPress.Reset();
          Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        }
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
      }
      continue;
    }
    // Ended or canceled.
    PointerEventData done = d;
    // Erased before the last handlers run: they get the copy, and Pointer() no longer reports this
    // finger as down.
    pointers.erase(it);
    Node* press = done.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(done); });
    // A canceled touch gives no click. The release may be over another child, as long as its
    // nearest click handler is on the pressed node.
    if (e.phase == TouchPhase::Ended && press && done.eligibleForClick &&
        FindHandler<IPointerClickHandler>(done.pointerCurrentRaycast.Get()) == press)
      Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(done); });
    if (done.dragging) Execute<IEndDragHandler>(done.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(done); });
  }
}

void UiSystem::BuildDrawList(OverlayDrawList& list) {
  list.Clear();
  const Vec2 screen = GetScreen(engine_).Size();
  // A copy, so the loop is not disturbed if a component's code causes the shared list to be
  // refilled.
  std::vector<Canvas*> roots = state_->RootCanvases();
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    // World-space canvases come first, so overlays cover them; within each group a higher
    // sortingOrder is drawn later, on top.
    if (a->IsOverlay() != b->IsOverlay()) return !a->IsOverlay();
    return a->sortingOrder < b->sortingOrder;
  });
  Camera* cam = Camera::Main(engine_);
  UiMesh& mesh = state_->mesh;
  for (Canvas* c : roots) {
    if (!c->IsActiveAndEnabled()) continue;
    const bool overlay = c->IsOverlay();
    // World-space canvases are projected by the main camera and are skipped without one.
    if (!overlay && !cam) continue;
    if (overlay) list.BeginScreenLayer(screen);
    else list.BeginLayer(cam->ViewProjectionMatrix(), true);
    struct Walk {
      OverlayDrawList& list;
      UiMesh& mesh;
      bool overlay;
      void Go(Node* n, float alpha) {
        if (!n->ActiveInHierarchy()) return;
        // Group alphas multiply down the tree: 0.5 inside 0.5 leaves 0.25. At zero the whole
        // subtree is skipped.
        if (const CanvasGroup* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) alpha *= g->alpha;
        if (alpha <= 0) return;
        RectTransform* rt = n->GetComponent<RectTransform>();
        if (rt) {
          const Mat4& m = n->LocalToWorld();
          // In an overlay a world unit is a pixel, so the length of the x axis is the scale: an
          // axis of (1.5, 0, 0) gives 1.5.
          const float ppu = overlay ? glm::length(Vec3(m[0])) : 1.0f;
          for (auto& comp : n->Components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->IsAlive() || !g->Enabled()) continue;
            Color col = Multiply(g->color, g->Tint());
            col.a *= alpha;
            if (col.a <= 0.002f) continue;
            // One mesh serves all graphics in turn, so the previous one's geometry has to go
            // first.
            mesh.Clear();
            g->Populate(mesh, rt->GetRect(), col, ppu);
            if (mesh.indices.empty()) continue;
            for (OverlayVertex& v : mesh.vertices) v.position = Vec3(m * Vec4(v.position, 1));
            list.Add(mesh.texture, mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(),
                     mesh.indices.size());
          }
        }
        for (auto& child : n->Children()) Go(child.get(), alpha);
      }
    } walk{list, mesh, overlay};
    walk.Go(c->GetNode(), 1.0f);
  }
}

// The constructor adds the phase hooks, so the interface takes no part in a frame until the
// service is first asked for.
UiSystem& GetUiSystem(Engine& engine) {
  if (auto* s = engine.GetService<UiSystem>()) return *s;
  return engine.AddService<UiSystem>(engine);
}

}  // namespace engine
