#pragma once
// Rectangles of interface nodes. A RectTransform places its node inside the
// parent's rectangle: the anchors pick a point (or a stretch) of the parent's
// rectangle, the pivot is the point of this rectangle that the anchored position
// offsets from there, and the size is the anchors' span plus the size delta.
//
// The node's local position stays the truth about where the node is, so code
// that moves the node (pools, tweens of the world position) keeps working; the
// anchored position is read from it, and when the parent's rectangle changes
// (a new screen size) the node moves with its anchors.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
enum class RectAxis : uint8_t { Horizontal, Vertical };

class RectTransform : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  // Where the pivot sits relative to the anchors' reference point.
  Vec2 AnchoredPosition();
  Vec3 LocalScale() const;

  // Each setter keeps the anchored position.
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 p);
  void SetLocalScale(Vec3 s);
  // Sets the size along one axis whatever the anchors' span.
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);
  void SetSize(Vec2 size);

  // This rectangle in its node's local space: the pivot is at the origin.
  Rect GetRect() const;
  Vec2 Size() const;
  // Corners in world space (screen pixels for an overlay canvas): bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vec3 (&corners)[4]);
  // Brings the node in line with a changed parent rectangle (the interface does it whenever
  // the layout may have changed).
  void Sync();
  // Bumped by every change that can move a rectangle's children: a setter, a rectangle
  // that is created or enabled. The interface lays out again only when it, the screen or a
  // canvas's scale changed.
  static uint64_t LayoutGeneration() { return layoutGeneration_; }
  static void LayoutChanged() { ++layoutGeneration_; }

  void Awake() override;
  void OnEnable() override { LayoutChanged(); }
  void OnDisable() override { LayoutChanged(); }
  static void Reflect(reflect::TypeBuilder<RectTransform>& t);

 private:
  Rect ParentRect() const;
  Vec2 AnchorReference() const;
  void ApplyAnchoredPosition(Vec2 p);
  void SyncChain();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100, 100};
  Vec3 localScale_{1};
  bool tracked_ = false;
  Vec2 lastReference_{0};
  const Node* lastParent_ = nullptr;
  static inline uint64_t layoutGeneration_ = 0;
};

}  // namespace engine
