/*
 * Works out where an interface node sits inside its parent's rectangle and keeps that in step with
 * the node's own position. Sizes are computed on demand by recursion through the parents. The
 * anchor, pivot and position setters write to the node through ApplyAnchoredPosition, while Sync
 * goes the other way and reads the anchored position back. Both record the last reference point
 * and parent, which is how Sync tells moved anchors from a moved node. Both leave the node of a
 * root canvas where it is.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
// A root canvas places its own node; its rectangle is the canvas.
const Canvas* DrivingCanvas(const Node* n) {
  const Canvas* c = n ? n->GetComponent<Canvas>() : nullptr;
  return c && c->IsRootCanvas() ? c : nullptr;
}
}  // namespace

Rect RectTransform::ParentRect() const {
  const Node* p = GetNode() ? GetNode()->Parent() : nullptr;
  if (!p) return {};
  if (const RectTransform* rt = p->GetComponent<RectTransform>()) return rt->GetRect();
  if (const Canvas* c = p->GetComponent<Canvas>()) {
    Vec2 s = c->CanvasSize();
    // Without a rectangle of its own the canvas has its origin at the centre: a width of 1920 runs
    // from -960 to 960.
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  return {};
}

Vec2 RectTransform::Size() const {
  if (const Canvas* c = DrivingCanvas(GetNode())) return c->IsOverlay() ? c->CanvasSize() : sizeDelta_;
  Rect p = ParentRect();
  // Anchors 0 to 1 in a parent 1000 wide with a delta of -40 give 960; equal anchors give the
  // delta alone.
  return (anchorMax_ - anchorMin_) * Vec2(p.width, p.height) + sizeDelta_;
}

Rect RectTransform::GetRect() const {
  Vec2 s = Size();
  Vec2 pv = pivot_;
  if (const Canvas* c = DrivingCanvas(GetNode()); c && c->IsOverlay()) pv = Vec2(0.5f);
  return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  Rect p = ParentRect();
  Vec2 size(p.width, p.height), origin(p.x, p.y);
  Vec2 lo = origin + anchorMin_ * size, hi = origin + anchorMax_ * size;
  // The pivot picks the point between the anchors: anchors at -500 and 500 with a pivot of 0.25
  // give -250.
  return lo + (hi - lo) * pivot_;
}

void RectTransform::ApplyAnchoredPosition(Vec2 p) {
  LayoutChanged();
  Node* n = GetNode();
  anchoredPosition_ = p;
  if (!n || DrivingCanvas(n)) return;
  Vec2 ref = AnchorReference();
  Vec3 local = n->LocalPosition();
  Vec3 want(ref + p, local.z);
  if (want != local) n->SetLocalPosition(want);
  // Recording the reference just used keeps the next Sync from moving the node a second time for
  // the same change.
  lastReference_ = ref;
  lastParent_ = n->Parent();
  tracked_ = true;
}

void RectTransform::Sync() {
  Node* n = GetNode();
  if (!n || DrivingCanvas(n)) return;
  Vec2 ref = AnchorReference();
  Vec3 local = n->LocalPosition();
  // Same parent, moved anchors' point: the node follows. A new parent keeps the node where it was put.
  if (tracked_ && n->Parent() == lastParent_ && ref != lastReference_) {
    // If the reference goes from 100 to 150, a node at 110 moves to 160 and its anchored position
    // stays 10.
    local += Vec3(ref - lastReference_, 0);
    n->SetLocalPosition(local);
  }
  lastReference_ = ref;
  lastParent_ = n->Parent();
  tracked_ = true;
  anchoredPosition_ = Vec2(local) - ref;
  localScale_ = n->LocalScale();
}

void RectTransform::SyncChain() {
  std::vector<Node*> chain;
  // World corners depend on the position of each ancestor, so the whole chain is brought up to
  // date, root first.
  for (Node* n = GetNode(); n; n = n->Parent()) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (Canvas* c = (*it)->GetComponent<Canvas>(); c && c->IsRootCanvas()) c->UpdateTransform();
    if (RectTransform* rt = (*it)->GetComponent<RectTransform>()) rt->Sync();
  }
}

Vec2 RectTransform::AnchoredPosition() {
  Sync();
  return anchoredPosition_;
}

Vec3 RectTransform::LocalScale() const { return GetNode() ? GetNode()->LocalScale() : localScale_; }

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  LayoutChanged();
  // Read against the old anchors before they change, then applied against the new ones: the node
  // moves and the anchored position stays.
  Vec2 ap = AnchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyAnchoredPosition(ap);
}

void RectTransform::SetPivot(Vec2 v) {
  LayoutChanged();
  Vec2 ap = AnchoredPosition();
  pivot_ = v;
  ApplyAnchoredPosition(ap);
}

void RectTransform::SetSizeDelta(Vec2 v) {
  LayoutChanged();
  // The node itself need not move, because its reference point depends on the parent's size and
  // not on its own. The raised generation brings the children along at the next layout.
  sizeDelta_ = v;
}
void RectTransform::SetAnchoredPosition(Vec2 p) { ApplyAnchoredPosition(p); }

void RectTransform::SetLocalScale(Vec3 s) {
  LayoutChanged();
  localScale_ = s;
  if (GetNode()) GetNode()->SetLocalScale(s);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  Rect p = ParentRect();
  int i = axis == RectAxis::Horizontal ? 0 : 1;
  float parent = i == 0 ? p.width : p.height;
  LayoutChanged();
  // Size() solved for the delta: a target of 300 with anchors 0 to 0.5 in a parent 1000 wide
  // stores -200.
  sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * parent;
}

void RectTransform::SetSize(Vec2 size) {
  SetSizeWithCurrentAnchors(RectAxis::Horizontal, size.x);
  SetSizeWithCurrentAnchors(RectAxis::Vertical, size.y);
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) {
  SyncChain();
  Rect r = GetRect();
  const Mat4& m = GetNode()->LocalToWorld();
  corners[0] = Vec3(m * Vec4(r.x, r.y, 0, 1));
  corners[1] = Vec3(m * Vec4(r.x, r.y + r.height, 0, 1));
  corners[2] = Vec3(m * Vec4(r.x + r.width, r.y + r.height, 0, 1));
  corners[3] = Vec3(m * Vec4(r.x + r.width, r.y, 0, 1));
}

void RectTransform::Awake() {
  // The data's anchored position and scale place the node once; from then on the node leads.
  if (GetNode() && localScale_ != GetNode()->LocalScale()) GetNode()->SetLocalScale(localScale_);
  ApplyAnchoredPosition(anchoredPosition_);
}

void RectTransform::Reflect(reflect::TypeBuilder<RectTransform>& t) {
  // The fields are bound to the members and not to the setters, so values read from data reach the
  // node in Awake.
  t.Base<Component>()
      .Field<&RectTransform::anchorMin_>("anchorMin")
      .Field<&RectTransform::anchorMax_>("anchorMax")
      .Field<&RectTransform::pivot_>("pivot")
      .Field<&RectTransform::anchoredPosition_>("anchoredPosition")
      .Field<&RectTransform::sizeDelta_>("sizeDelta")
      .Field<&RectTransform::localScale_>("localScale")
      .Method<&RectTransform::SetAnchoredPosition>("SetAnchoredPosition")
      .Method<&RectTransform::SetSizeDelta>("SetSizeDelta");
}

}  // namespace engine
