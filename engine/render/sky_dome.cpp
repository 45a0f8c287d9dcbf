#include "engine/render/sky_dome.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/shaders.h"

namespace engine {
using namespace glapi;
namespace {

// The sky is a dome of rings around the camera at the far plane, drawn after the opaque
// meshes with the depth test, so it is shaded only where nothing stands: a rasteriser
// without dedicated hardware pays for every fragment written. The gradient is worked out
// once per ring vertex and only interpolated across the screen; the rings sit where the
// gradient's square root steps evenly, so the interpolation stays within a shade of the
// exact colour.
const char* const kDomeVs = R"(#version 330 core
layout(location = 0) in vec3 aDirection;
uniform mat4 uRotViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec3 vColor;
void main() {
  float y = aDirection.y;
  vColor = mix(uHorizon, y >= 0.0 ? uTop : uBottom, sqrt(min(1.0, abs(y))));
  vec4 p = uRotViewProj * vec4(aDirection, 0.0);
  gl_Position = p.xyww;  // a direction: at the far plane, behind everything drawn
}
)";

const char* const kDomeFs = R"(#version 330 core
in vec3 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor, 1.0); }
)";

// The sun's disc is a small quad around its direction, shaded exactly per pixel, over the dome.
const char* const kSunVs = R"(#version 330 core
uniform mat4 uRotViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunSide;  // both across the disc, as long as the quad's half-size
uniform vec3 uSunUp;
out vec3 vRay;
void main() {
  vec2 c = vec2(gl_VertexID == 1 || gl_VertexID == 2 ? 1.0 : -1.0, gl_VertexID >= 2 ? 1.0 : -1.0);
  vRay = uSunDir + c.x * uSunSide + c.y * uSunUp;
  vec4 p = uRotViewProj * vec4(vRay, 0.0);
  gl_Position = p.xyww;
}
)";

// Kept in step with SkyMaterial::Evaluate.
const char* const kSunFs = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uSunCos;   // cosines of the disc's inner and outer edge
out vec4 oColor;
void main() {
  vec3 d = normalize(vRay);
  vec3 c = mix(uHorizon, d.y >= 0.0 ? uTop : uBottom, sqrt(min(1.0, abs(d.y))));
  float t = clamp((dot(d, uSunDir) - uSunCos.y) / max(1e-6, uSunCos.x - uSunCos.y), 0.0, 1.0);
  oColor = vec4(mix(c, uSunColor, t * t * (3.0 - 2.0 * t)), 1.0);
}
)";

}  // namespace

bool SkyDome::Init(std::string& error) {
  dome_ = shaders::Link(kDomeVs, kDomeFs, "sky dome", error);
  sun_ = dome_ ? shaders::Link(kSunVs, kSunFs, "sun", error) : 0;
  if (!sun_) return false;
  uDomeRotViewProj_ = glGetUniformLocation(dome_, "uRotViewProj");
  uDomeTop_ = glGetUniformLocation(dome_, "uTop");
  uDomeHorizon_ = glGetUniformLocation(dome_, "uHorizon");
  uDomeBottom_ = glGetUniformLocation(dome_, "uBottom");
  uSunRotViewProj_ = glGetUniformLocation(sun_, "uRotViewProj");
  uSunTop_ = glGetUniformLocation(sun_, "uTop");
  uSunHorizon_ = glGetUniformLocation(sun_, "uHorizon");
  uSunBottom_ = glGetUniformLocation(sun_, "uBottom");
  uSunDir_ = glGetUniformLocation(sun_, "uSunDir");
  uSunSide_ = glGetUniformLocation(sun_, "uSunSide");
  uSunUp_ = glGetUniformLocation(sun_, "uSunUp");
  uSunColor_ = glGetUniformLocation(sun_, "uSunColor");
  uSunCos_ = glGetUniformLocation(sun_, "uSunCos");
  glGenVertexArrays(1, &emptyVao_);
  Build();
  return true;
}

SkyDome::~SkyDome() {
  GLuint buffers[] = {domeVbo_, domeEbo_};
  glDeleteBuffers(2, buffers);
  GLuint vaos[] = {domeVao_, emptyVao_};
  glDeleteVertexArrays(2, vaos);
  for (GLuint p : {dome_, sun_})
    if (p) glDeleteProgram(p);
}

void SkyDome::Draw(const Mat4& rotViewProj, const SkyMaterial& sky, Color top, Color horizon, Color bottom,
                   Color sunColor, RenderStats& stats) {
  glUseProgram(dome_);
  glUniformMatrix4fv(uDomeRotViewProj_, 1, GL_FALSE, glm::value_ptr(rotViewProj));
  glUniform3f(uDomeTop_, top.r, top.g, top.b);
  glUniform3f(uDomeHorizon_, horizon.r, horizon.g, horizon.b);
  glUniform3f(uDomeBottom_, bottom.r, bottom.g, bottom.b);
  glBindVertexArray(domeVao_);
  // Only the pieces that reach into the view: a camera sees a few of them, and each
  // triangle costs the submitting thread its vertices and its setup, wherever it lands.
  bool visible[kSegments * kBands];
  VisiblePieces(rotViewProj, visible);
  const int pieces = kSegments * kBands;
  auto firstIndex = [&](int piece) {
    const int segment = piece / kBands, band = piece % kBands;
    return GLsizei((segment * (rings_ - 1) + bandStart_[size_t(band)]) * 6);
  };
  // Runs of pieces in view; the runs with the smallest gaps between them are joined (the
  // gap drawn too) until a few draws are left: a draw costs more than a hidden piece.
  struct Run {
    int first, end;
  };
  Run runs[kSegments * kBands];
  int count = 0;
  for (int k = 0; k < pieces;) {
    if (!visible[k]) {
      ++k;
      continue;
    }
    int end = k + 1;
    while (end < pieces && visible[end]) ++end;
    runs[count++] = {k, end};
    k = end;
  }
  while (count > kMostDraws) {
    int join = 0;
    for (int r = 1; r + 1 < count; ++r)
      if (runs[r + 1].first - runs[r].end < runs[join + 1].first - runs[join].end) join = r;
    runs[join].end = runs[join + 1].end;
    for (int r = join + 1; r + 1 < count; ++r) runs[r] = runs[r + 1];
    --count;
  }
  for (int r = 0; r < count; ++r) {
    const GLsizei first = firstIndex(runs[r].first);
    const GLsizei n = (runs[r].end < pieces ? firstIndex(runs[r].end) : domeIndexCount_) - first;
    glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_INT, (void*)(uintptr_t(first) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += n / 3;
  }
  if (!sky.sun || glm::length(sky.sunDirection) <= 0 || sky.sunSize <= 0) return;
  const Vec3 toSun = glm::normalize(sky.sunDirection);
  const Vec3 across = std::abs(toSun.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  // Half the quad's width on the plane a unit along the sun, a little over the disc's edge
  // (a disc of more than 80 degrees' radius is cut there: no sun is that large).
  const float half = std::tan(std::min(sky.sunSize * 1.05f + 0.002f, 1.4f));
  const Vec3 side = glm::normalize(glm::cross(across, toSun)) * half;
  const Vec3 up = glm::normalize(glm::cross(toSun, side)) * half;
  glUseProgram(sun_);
  glUniformMatrix4fv(uSunRotViewProj_, 1, GL_FALSE, glm::value_ptr(rotViewProj));
  glUniform3f(uSunTop_, top.r, top.g, top.b);
  glUniform3f(uSunHorizon_, horizon.r, horizon.g, horizon.b);
  glUniform3f(uSunBottom_, bottom.r, bottom.g, bottom.b);
  glUniform3f(uSunDir_, toSun.x, toSun.y, toSun.z);
  glUniform3f(uSunSide_, side.x, side.y, side.z);
  glUniform3f(uSunUp_, up.x, up.y, up.z);
  glUniform3f(uSunColor_, sunColor.r, sunColor.g, sunColor.b);
  glUniform2f(uSunCos_, std::cos(sky.sunSize * 0.75f), std::cos(sky.sunSize));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  ++stats.drawCalls;
  stats.triangles += 2;
}

Color SkyDome::LowestColor(Color horizon, Color bottom) {
  const float t = std::sqrt(kLowestHeight);
  return {horizon.r + (bottom.r - horizon.r) * t, horizon.g + (bottom.g - horizon.g) * t,
          horizon.b + (bottom.b - horizon.b) * t, 1};
}

// Rings of directions where the square root of the height steps evenly (the gradient's
// own curve), the first step cut in four as the root is steepest there, and at least
// every 6 degrees of elevation, so that the flat faces between rings stay close to the
// sphere towards the poles. The poles are rings of one point repeated.
// A piece is out of view when all its corners lie beyond one side of the view: its flat
// triangles lie between its corners, and a direction's clip position is linear in it.
void SkyDome::VisiblePieces(const Mat4& rotViewProj, bool* visible) const {
  outside_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    const Vec4 p = rotViewProj * Vec4(points_[i], 0);
    outside_[i] = uint8_t((p.x > p.w ? 1 : 0) | (p.x < -p.w ? 2 : 0) | (p.y > p.w ? 4 : 0) | (p.y < -p.w ? 8 : 0));
  }
  for (int j = 0; j < kSegments; ++j)
    for (int band = 0; band < kBands; ++band) {
      uint8_t all = 0xf;
      for (int ring = bandStart_[size_t(band)]; ring <= bandStart_[size_t(band) + 1] && all; ++ring)
        all &= outside_[size_t(ring * kSegments + j)] & outside_[size_t(ring * kSegments + (j + 1) % kSegments)];
      visible[j * kBands + band] = all == 0;
    }
}

void SkyDome::Build() {
  constexpr int kSteps = 16, kFirstCuts = 4, kElevationSteps = 15;
  std::vector<float> up;  // heights from the horizon to the pole
  for (int i = 0; i < kFirstCuts * kSteps; ++i) {
    if (i >= kFirstCuts && i % kFirstCuts) continue;
    const float root = float(i) / float(kSteps * kFirstCuts);
    up.push_back(root * root);
  }
  for (int k = 1; k <= kElevationSteps; ++k) up.push_back(std::sin(float(k) * 1.5707963f / float(kElevationSteps)));
  std::sort(up.begin(), up.end());
  up.erase(std::unique(up.begin(), up.end(), [](float a, float b) { return b - a < 1e-3f; }), up.end());
  up.back() = 1;
  // Below the horizon only down to the lowest ring: the ground stands in the rest.
  std::vector<float> heights;
  heights.push_back(-kLowestHeight);
  for (size_t i = up.size(); i-- > 1;)
    if (up[i] < kLowestHeight - 1e-3f) heights.push_back(-up[i]);
  heights.insert(heights.end(), up.begin(), up.end());
  std::vector<Vec3> vertices;
  vertices.reserve(heights.size() * kSegments);
  for (float y : heights) {
    const float radius = std::sqrt(std::max(0.0f, 1 - y * y));
    for (int j = 0; j < kSegments; ++j) {
      const float a = float(j) * 6.2831853f / float(kSegments);
      vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    }
  }
  // Segment by segment, each from the lower pole up in bands of rings, so that the pieces in
  // view draw as runs of indices.
  rings_ = int(heights.size());
  bandStart_.clear();
  for (int band = 0; band <= kBands; ++band) bandStart_.push_back(band * (rings_ - 1) / kBands);
  std::vector<uint32_t> indices;
  for (uint32_t j = 0; j < kSegments; ++j)
    for (int band = 0; band < kBands; ++band)
      for (int ring = bandStart_[size_t(band)]; ring < bandStart_[size_t(band) + 1]; ++ring) {
        const uint32_t a = uint32_t(ring) * kSegments + j, b = uint32_t(ring) * kSegments + (j + 1) % kSegments;
        const uint32_t c = a + kSegments, d = b + kSegments;
        indices.insert(indices.end(), {a, c, b, b, c, d});
      }
  points_ = vertices;
  glGenVertexArrays(1, &domeVao_);
  glBindVertexArray(domeVao_);
  glGenBuffers(1, &domeVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vec3)), vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
  glGenBuffers(1, &domeEbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeEbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  domeIndexCount_ = GLsizei(indices.size());
  glBindVertexArray(0);
}

}  // namespace engine
