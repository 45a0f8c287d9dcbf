#include "engine/render/fragment_counter.h"

#include <cstring>

namespace engine {
using namespace glapi;
namespace {

constexpr GLenum kFragmentShaderInvocations = 0x82F4;  // GL_FRAGMENT_SHADER_INVOCATIONS_ARB

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

}  // namespace

void FragmentCounter::Ring::Init(GLenum kind) {
  target = kind;
  glGenQueries(GLsizei(kInFlight), queries.data());
}

void FragmentCounter::Ring::Next() {
  if (!queries[0]) return;
  if (running) glEndQuery(target);
  running = false;
  // The oldest query in flight: read it if its result is in, and reuse it for this frame.
  current = (current + 1) % kInFlight;
  const GLuint q = queries[current];
  if (issued[current]) {
    GLint ready = 0;
    glGetQueryObjectiv(q, GL_QUERY_RESULT_AVAILABLE, &ready);
    if (!ready) return;  // the driver is behind: this frame goes uncounted
    GLuint64 n = 0;
    glGetQueryObjectui64v(q, GL_QUERY_RESULT, &n);
    latest = int64_t(n);
  }
  glBeginQuery(target, q);
  issued[current] = running = true;
}

void FragmentCounter::Ring::Free() {
  if (running) glEndQuery(target);
  if (queries[0]) glDeleteQueries(GLsizei(kInFlight), queries.data());
  queries = {};
}

void FragmentCounter::Init() {
#ifdef __EMSCRIPTEN__
  return;  // WebGL2 counts no samples (only whether any passed): no counter there
#endif
  shaded_.Init(GL_SAMPLES_PASSED);
  if (HasExtension("GL_ARB_pipeline_statistics_query")) rasterised_.Init(kFragmentShaderInvocations);
  while (glGetError() != GL_NO_ERROR) {}
}

FragmentCounter::~FragmentCounter() {
  shaded_.Free();
  rasterised_.Free();
}

void FragmentCounter::NextFrame() {
  shaded_.Next();
  rasterised_.Next();
}

const char* FragmentCounter::Source() const {
  if (!shaded_.queries[0]) return "no fragment counter";
  return rasterised_.queries[0] ? "shaded: samples passed; rasterised: fragment shader invocations"
                                : "shaded: samples passed; no count of rasterised fragments";
}

}  // namespace engine
