#pragma once
// Fonts from TrueType files in content, rasterised on demand into one atlas per
// pixel size. The game ships DejaVu Sans in content/fonts/.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"
#include "engine/render/texture.h"

namespace engine {
class Font : public Asset {
 public:
  static constexpr const char* kDefaultFile = "fonts/DejaVuSans.ttf";
  static constexpr const char* kDefaultBoldFile = "fonts/DejaVuSans-Bold.ttf";

  std::string file = kDefaultFile;

  Font();
  ~Font() override;

  // Reads `file`; on failure the error names this asset, the field and the file.
  bool Load(std::string* error = nullptr);
  bool IsLoaded() const;

  // Metrics in pixels at a pixel height; y grows upwards, so the descent is negative.
  float Ascent(float pixelSize) const;
  float Descent(float pixelSize) const;
  float LineHeight(float pixelSize) const;
  // Pen advance from `codepoint` to `next` (0 at the end of a line), kerning included.
  float Advance(uint32_t codepoint, uint32_t next, float pixelSize) const;

  // A glyph's box relative to the pen on the baseline (y up) and its atlas coordinates.
  struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom left and top right
    float u0, v0, u1, v1;  // top left and bottom right
  };
  // The glyph at an integer pixel size; false for a glyph the atlas lacks (drawn as '?').
  bool Glyph(uint32_t codepoint, int pixelSize, GlyphQuad& quad);
  const TextureSource* Atlas(int pixelSize);

  void OnEnable() override;
  static void Reflect(reflect::TypeBuilder<Font>& t);

 private:
  struct Data;
  struct AtlasData;
  AtlasData& AtlasFor(int pixelSize);
  std::unique_ptr<Data> data_;
  std::map<int, std::unique_ptr<AtlasData>> atlases_;
};

}  // namespace engine
