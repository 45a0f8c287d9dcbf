/*
 * Maps each texture source's id to one GL texture and the version last uploaded into it. For()
 * compares that version with the source's and re-uploads on a mismatch, reusing the same GL name.
 * FreeUnused() drops entries whose id is no longer live. Init() has to run before For(), since the
 * white fallback is name 0 until then, and every call here, the destructor included, needs the GL
 * context current.
 */
#include "engine/render/texture_cache.h"

#include "engine/render/texture.h"

namespace engine {
using namespace glapi;
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kNoSwizzle = true;  // WebGL2 has no texture swizzle
#else
constexpr bool kNoSwizzle = false;
#endif

}  // namespace

void TextureCache::Init() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint32_t px = 0xffffffffu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this the
  // texture would be incomplete. For() sets its filters for the same reason.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
  if (white_) glDeleteTextures(1, &white_);
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
}

void TextureCache::FreeUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (!TextureSource::IsLive(it->first)) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// A hit binds nothing, while an upload leaves the texture bound to the active unit, so callers
// must bind the returned name themselves.
GLuint TextureCache::For(const TextureSource* src) {
  if (!src || src->Image().Empty()) return white_;
  auto it = textures_.find(src->Id());
  if (it != textures_.end() && it->second.version == src->Version()) return it->second.name;
  GLuint name = 0;
  if (it != textures_.end()) {
    name = it->second.name;
  } else {
    glGenTextures(1, &name);
  }
  const ImageData& img = src->Image();
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are tightly packed: a one-channel image 5 pixels wide has 5-byte rows, which the default
  // alignment of 4 would read as 8 bytes apart.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (img.channels == 1 && kNoSwizzle) {
    const auto rgba = WhiteWithAlpha(img.pixels.data(), size_t(img.width) * size_t(img.height));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  } else if (img.channels == 1) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img.width, img.height, 0, GL_RED, GL_UNSIGNED_BYTE, img.pixels.data());
    // Sampling gives (1, 1, 1, red), the same result the expanded RGBA copy gives where swizzling
    // is unavailable.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  }
  GLint filter = src->linearFilter ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_[src->Id()] = {name, src->Version()};
  return name;
}

}  // namespace engine
