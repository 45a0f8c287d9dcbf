/*
 * Defines the GL pointers and fills them by name from one function list, then adapts shader text
 * and one-channel images to WebGL2.
 */
#include "engine/render/gl_api.h"

#include <string_view>

namespace engine::glapi {

#define RS_GL_DEFINE(type, name) type name = nullptr;
RS_GL_FUNCTIONS(RS_GL_DEFINE)
#undef RS_GL_DEFINE

bool Load(Lookup lookup, std::string* missing) {
// Stops at the first missing name, leaving the pointers after it as they were.
#define RS_GL_LOAD(type, fn)                                   \
  fn = reinterpret_cast<type>(lookup ? lookup(#fn) : nullptr); \
  if (!fn) {                                                   \
    if (missing) *missing = #fn;                               \
    return false;                                              \
  }
  RS_GL_FUNCTIONS(RS_GL_LOAD)
#undef RS_GL_LOAD
  return true;
}

std::string ShaderSource(const char* source) {
  std::string s = source;
#ifdef __EMSCRIPTEN__
  // Only a source that begins with exactly this text is rewritten; a leading newline would prevent
  // it.
  constexpr std::string_view kDesktop = "#version 330 core";
  if (s.starts_with(kDesktop))
    s.replace(0, kDesktop.size(),
              "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;");
#endif
  return s;
}

std::vector<unsigned char> WhiteWithAlpha(const unsigned char* alpha, size_t count) {
  std::vector<unsigned char> rgba(count * 4, 255);
  for (size_t i = 0; i < count; ++i) rgba[i * 4 + 3] = alpha[i];
  return rgba;
}

}  // namespace engine::glapi
