/*
 * Defines the GL function pointers, null at first, and fills them in list order through the
 * caller's lookup; the first name that yields null ends the load, leaving the later pointers as
 * they were.
 */
#include "engine/render/gl_api.h"

namespace engine::glapi {

#define RS_GL_DEFINE(type, name) type name = nullptr;
RS_GL_FUNCTIONS(RS_GL_DEFINE)
#undef RS_GL_DEFINE

bool Load(Lookup lookup, std::string* missing) {
#define RS_GL_LOAD(type, fn)                                      \
  fn = reinterpret_cast<type>(lookup ? lookup(#fn) : nullptr);    \
  if (!fn) {                                                      \
    if (missing) *missing = #fn;                                  \
    return false;                                                 \
  }
  RS_GL_FUNCTIONS(RS_GL_LOAD)
#undef RS_GL_LOAD
  return true;
}

}  // namespace engine::glapi
