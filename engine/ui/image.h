#pragma once
// Images: a sprite, or a plain colour when there is none, over the node's
// rectangle. Filled images show a part of themselves by fill amount:
// horizontally, vertically or as a clock hand sweeping round from an origin.

#include <cstdint>

#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.

class Image : public Graphic {
 public:
  Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int32_t fillOrigin = 0;
  bool preserveAspect = false;

  void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
  void SetSprite(Sprite* s) { sprite = s; }
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void Populate(UiMesh& mesh, const Rect& rect, Color finalColor, float pixelsPerUnit) override;
  static void Reflect(reflect::TypeBuilder<Image>& t);
};

}  // namespace engine
