#pragma once
// Sprites: a picture from a PNG file in content (or a part of one), ready for the renderer.

#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "engine/render/texture.h"

namespace engine {
class Sprite : public Asset {
 public:
  std::string file;  // content path of the picture, e.g. "sprites/icon.png"
  Rect rect;         // the part used, in pixels from the top left; empty: the whole picture

  // Reads `file`; on failure the error names this asset, the field and the file.
  bool Load(std::string* error = nullptr);
  bool IsLoaded() const { return !texture_.Image().Empty(); }
  // A sprite from pixels made in code.
  static std::unique_ptr<Sprite> FromImage(ImageData image, std::string name);

  const TextureSource* Texture() const { return &texture_; }
  // Size of the used part in pixels.
  Vec2 PixelSize() const;
  // Texture coordinates of the used part: top left and bottom right.
  Vec2 UvTopLeft() const;
  Vec2 UvBottomRight() const;

  // Loads after the data is read; a missing picture logs its error and draws as a plain rectangle.
  void OnEnable() override;
  static void Reflect(reflect::TypeBuilder<Sprite>& t);

 private:
  TextureSource texture_;
};

}  // namespace engine
