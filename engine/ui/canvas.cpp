/*
 * Turns the screen size and a canvas's settings into a scale, a size in canvas units and a node
 * transform, and folds the groups above a node into one state. CanvasSize and UpdateTransform both
 * go through ScaleFactor, so for a root overlay canvas the size times the node's scale gives the
 * screen's pixels. Canvases are registered with the UI system from OnEnable until OnDisable.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/screen/screen.h"
#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::ScaleFactor() const {
  if (!IsOverlay()) return 1;
  // The floor keeps CanvasSize, which divides by this result, from dividing by zero.
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(scaleFactor, 1e-4f);
  Vec2 screen = GetScreen(GetEngine()).Size();
  float sw = screen.x / std::max(1.0f, referenceResolution.x);
  float sh = screen.y / std::max(1.0f, referenceResolution.y);
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending in log space keeps a 2x wider and 2x shorter screen at the same scale halfway.
      float lw = std::log2(sw), lh = std::log2(sh);
      // With sw = 2, sh = 0.5 and a match of 0.5, the logs 1 and -1 blend to 0, a scale of 1; a
      // plain average would give 1.25.
      return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
    }
    // The smaller ratio leaves at least the reference size on both axes: 1080 x 2400 gives min(1,
    // 1.25) = 1.
    case ScreenMatchMode::Expand: return std::min(sw, sh);
    case ScreenMatchMode::Shrink: return std::max(sw, sh);
  }
  return 1;
}

Vec2 Canvas::CanvasSize() const {
  if (IsOverlay()) return GetScreen(GetEngine()).Size() / ScaleFactor();
  const RectTransform* rt = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
  return rt ? rt->SizeDelta() : Vec2(100, 100);
}

bool Canvas::IsRootCanvas() const {
  // Starts at the parent, as the node's own canvas must not count.
  for (const Node* n = GetNode() ? GetNode()->Parent() : nullptr; n; n = n->Parent())
    if (n->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::Of(const Node* node) {
  for (const Node* n = node; n; n = n->Parent())
    if (Canvas* c = n->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::UpdateTransform() {
  Node* n = GetNode();
  // Nested canvases keep the transform they were given.
  if (!n || !IsOverlay() || !IsRootCanvas()) return;
  Vec2 screen = GetScreen(GetEngine()).Size();
  float s = ScaleFactor();
  Vec3 pos(screen * 0.5f, 0);
  // Compared first, so an unchanged screen writes nothing.
  if (n->Position() != pos || n->Rotation() != kIdentity) n->SetPositionAndRotation(pos, kIdentity);
  if (n->LocalScale() != Vec3(s)) n->SetLocalScale(Vec3(s));
}

void Canvas::Awake() { UpdateTransform(); }
void Canvas::OnEnable() { GetUiSystem(GetEngine()).Add(this); }
void Canvas::OnDisable() { GetUiSystem(GetEngine()).Remove(this); }

void Canvas::Reflect(reflect::TypeBuilder<Canvas>& t) {
  t.Base<Component>()
      .Field<&Canvas::renderMode>("renderMode")
      .Field<&Canvas::sortingOrder>("sortingOrder")
      .Range(-32768, 32767)
      .Field<&Canvas::scaleMode>("scaleMode")
      .Field<&Canvas::referenceResolution>("referenceResolution")
      .Field<&Canvas::screenMatchMode>("screenMatchMode")
      .Field<&Canvas::matchWidthOrHeight>("matchWidthOrHeight")
      .Range(0, 1)
      .Field<&Canvas::scaleFactor>("scaleFactor")
      .Range(0.01, 100);
}

void CanvasGroup::Reflect(reflect::TypeBuilder<CanvasGroup>& t) {
  t.Base<Component>()
      .Field<&CanvasGroup::alpha>("alpha")
      .Range(0, 1)
      .Field<&CanvasGroup::interactable>("interactable")
      .Field<&CanvasGroup::blocksRaycasts>("blocksRaycasts")
      .Method<&CanvasGroup::SetAlpha>("SetAlpha");
}

GroupState GroupStateOf(const Node* node) {
  GroupState s;
  for (const Node* n = node; n; n = n->Parent()) {
    const CanvasGroup* g = n->GetComponent<CanvasGroup>();
    // A disabled group is skipped, but the walk goes on to those above it.
    if (!g || !g->Enabled()) continue;
    // Two nested groups at 0.5 give 0.25.
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

}  // namespace engine
