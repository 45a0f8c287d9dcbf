#pragma once
// The sky as the GL side draws it: a dome of ring vertices around the camera with the
// gradient worked out per vertex, and the sun as a small exactly shaded quad over it.
// Internal to engine/render.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl_api.h"
#include "engine/core/math.h"

namespace engine {

class SkyMaterial;
struct RenderStats;

class SkyDome {
 public:
  SkyDome() = default;
  SkyDome(const SkyDome&) = delete;
  SkyDome& operator=(const SkyDome&) = delete;
  ~SkyDome();

  // Links both programs and builds the dome's buffers; false with the reason on failure.
  bool Init(std::string& error);

  // Draws the dome, then the sun if the sky has one, in the current GL state; the
  // colours are those to write (the screen cover laid over them already).
  void Draw(const Mat4& rotViewProj, const SkyMaterial& sky, Color top, Color horizon, Color bottom, Color sun,
            RenderStats& stats);

  // The dome stops this far below the horizon (the height of its lowest ring): lower down a
  // camera looks at the ground, and a software rasteriser pays for every fragment of the
  // dome it rasterises there, however many the depth test then rejects. The screen is
  // cleared to the lowest ring's colour instead, in case something leaves a gap below.
  static constexpr float kLowestHeight = 0.104528f;  // sin 6 degrees
  static Color LowestColor(Color horizon, Color bottom);

 private:
  static constexpr int kSegments = 32;  // around the vertical
  static constexpr int kBands = 8;      // of rings, from the lower pole up
  static constexpr int kMostDraws = 3;  // of the dome a frame

  void Build();
  void VisiblePieces(const Mat4& rotViewProj, bool* visible) const;

  GLuint dome_ = 0, sun_ = 0;
  GLuint domeVao_ = 0, domeVbo_ = 0, domeEbo_ = 0, emptyVao_ = 0;
  GLsizei domeIndexCount_ = 0;
  std::vector<Vec3> points_;    // ring by ring, kSegments to a ring
  std::vector<int> bandStart_;  // the first ring of each band, and the last ring
  int rings_ = 0;
  mutable std::vector<uint8_t> outside_;  // per point: the sides of the view it lies beyond
  GLint uDomeRotViewProj_ = -1, uDomeTop_ = -1, uDomeHorizon_ = -1, uDomeBottom_ = -1;
  GLint uSunRotViewProj_ = -1, uSunTop_ = -1, uSunHorizon_ = -1, uSunBottom_ = -1, uSunDir_ = -1, uSunSide_ = -1,
        uSunUp_ = -1, uSunColor_ = -1, uSunCos_ = -1;
};

}  // namespace engine
