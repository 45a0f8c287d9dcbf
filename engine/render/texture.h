#pragma once
// Textures as the renderer sees them: CPU pixels with an id and a version. The
// renderer uploads a source on first use and again after each change, and
// frees the GPU copy once the source is gone.

#include <cstdint>

#include "engine/render/image.h"

namespace engine {

class TextureSource {
 public:
  TextureSource();
  ~TextureSource();
  TextureSource(const TextureSource&) = delete;
  TextureSource& operator=(const TextureSource&) = delete;

  // Replaces the pixels; one-channel images are drawn as white with that coverage.
  void SetImage(ImageData image);
  const ImageData& Image() const { return image_; }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  uint32_t Id() const { return id_; }
  uint32_t Version() const { return version_; }
  bool linearFilter = true;

  // Whether the source with this id still exists.
  static bool IsLive(uint32_t id);

 private:
  ImageData image_;
  uint32_t id_;
  uint32_t version_ = 0;
};

}  // namespace engine
