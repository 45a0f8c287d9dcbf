#pragma once
// The GPU copies of texture sources: uploaded on first use and again after each change of
// the source, freed once the source is gone. Internal to engine/render.

#include <cstdint>
#include <unordered_map>

#include "engine/render/gl_api.h"

namespace engine {

class TextureSource;

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // Makes the white texture that stands for no texture.
  void Init();
  // The texture to bind for `src`, uploaded if it is new or has changed; white for none.
  GLuint For(const TextureSource* src);
  // Frees the copies whose sources are gone (once a frame).
  void FreeUnused();

 private:
  struct GlTexture {
    GLuint name;
    uint32_t version;
  };
  GLuint white_ = 0;
  std::unordered_map<uint32_t, GlTexture> textures_;
};

}  // namespace engine
