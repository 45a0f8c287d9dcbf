#pragma once
// Canvases: the roots of the interface. An overlay canvas covers the screen; its
// units are reference pixels, scaled to the screen from a 1080 x 1920 reference
// (matching the width, the height or a blend of both), and its node's world
// space is screen pixels, origin bottom left. A world-space canvas is a
// rectangle in the scene, drawn with the main camera after the 3D scene.
// Canvases draw in sorting order, world-space ones first, all after the scene.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/scene/component.h"

namespace engine {
enum class CanvasRenderMode : uint8_t { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode : uint8_t { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int32_t sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height
  float scaleFactor = 1;         // for ConstantPixelSize

  // Screen pixels per canvas unit (1 for world-space canvases).
  float ScaleFactor() const;
  // The canvas rectangle's size in canvas units.
  Vec2 CanvasSize() const;
  bool IsOverlay() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay; }
  // A canvas with no canvas above it.
  bool IsRootCanvas() const;
  // The canvas this node draws on: the nearest one on it or above it.
  static Canvas* Of(const Node* node);
  // Places an overlay canvas's node over the screen.
  void UpdateTransform();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(reflect::TypeBuilder<Canvas>& t);
};

// Fades and locks a subtree of the interface.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  void SetAlpha(float a) { alpha = a; }
  static void Reflect(reflect::TypeBuilder<CanvasGroup>& t);
};

// The groups over a node, combined: alpha multiplies, the flags all have to allow.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Node* node);

}  // namespace engine
