/*
 * Turns an image's rectangle, sprite and fill settings into triangles. Populate first fits the
 * rectangle to the sprite's aspect, then emits either one quad, cut short for a linear fill, or a
 * fan of triangles round the centre for a radial one. Both take their texture coordinates from one
 * UvMap over the whole fitted rectangle, so a partial fill crops the picture and does not squeeze
 * it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "engine/reflect/builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace engine {
namespace {

// Maps a point of the rectangle to texture coordinates by its share of the width and height. A
// side of zero length gives 0 and avoids the division.
struct UvMap {
  Rect r;
  Vec2 tl, br;
  Vec2 operator()(Vec2 p) const {
    float fx = r.width > 0 ? (p.x - r.x) / r.width : 0;
    float fy = r.height > 0 ? (r.y + r.height - p.y) / r.height : 0;  // uv rows run from the top
    return {tl.x + (br.x - tl.x) * fx, tl.y + (br.y - tl.y) * fy};
  }
};

// The rim must be in order round the centre: each pair of neighbours makes a triangle with it, so
// n points give n - 1 triangles. The fan is not closed.
void AddPolygonFan(UiMesh& mesh, Vec2 center, const std::vector<Vec2>& rim, const UvMap& uv, uint32_t color) {
  uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({Vec3(center, 0), uv(center), color});
  for (Vec2 p : rim) mesh.vertices.push_back({Vec3(p, 0), uv(p), color});
  for (uint32_t i = 0; i + 1 < rim.size(); ++i)
    mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 2 + i});
}

// Where a ray from the rectangle's centre at `degrees` leaves the rectangle.
Vec2 RimPoint(const Rect& r, float degrees) {
  float a = glm::radians(degrees);
  Vec2 d(std::cos(a), std::sin(a));
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // The distance along the ray to the vertical sides, and next to the horizontal ones; the nearer
  // is the exit. In a 200 by 100 rectangle at 45 degrees these are about 141 and 71, so the ray
  // leaves 50 right of and 50 above the centre. A ray parallel to a side never meets it, hence the
  // huge value.
  float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
  float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
  return Vec2(r.x + hw, r.y + hh) + d * std::min(tx, ty);
}

}  // namespace

void Image::SetNativeSize() {
  if (!sprite) return;
  if (RectTransform* rt = GetRectTransform()) rt->SetSize(sprite->PixelSize());
}

void Image::Populate(UiMesh& mesh, const Rect& rect, Color finalColor, float) {
  const bool hasSprite = sprite && sprite->IsLoaded();
  mesh.texture = hasSprite ? sprite->Texture() : nullptr;
  Rect r = rect;
  if (preserveAspect && hasSprite) {
    Vec2 px = sprite->PixelSize();
    float aspect = px.y > 0 ? px.x / px.y : 1;
    // The rectangle is wider than the picture, so the width shrinks and the rest is split evenly:
    // a square sprite in 200 by 100 becomes 100 wide, moved right by 50.
    if (r.width / std::max(1e-6f, r.height) > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  const UvMap uv{r, hasSprite ? sprite->UvTopLeft() : Vec2(0), hasSprite ? sprite->UvBottomRight() : Vec2(1)};
  const uint32_t col = PackColor(finalColor);
  const float fill = type == ImageType::Filled ? Clamp01(fillAmount) : 1.0f;
  if (fill <= 0) return;
  Vec2 lo(r.x, r.y), hi(r.x + r.width, r.y + r.height);
  // A full radial image is just the rectangle, so it takes the quad path too.
  if (fill >= 1 || fillMethod != FillMethod::Radial360) {
    if (fill < 1 && fillMethod == FillMethod::Horizontal) {
      if (fillOrigin == 1) lo.x = hi.x - r.width * fill;
      else hi.x = lo.x + r.width * fill;
    } else if (fill < 1 && fillMethod == FillMethod::Vertical) {
      if (fillOrigin == 1) lo.y = hi.y - r.height * fill;
      else hi.y = lo.y + r.height * fill;
    }
    mesh.AddQuad(lo, hi, uv(Vec2(lo.x, hi.y)), uv(Vec2(hi.x, lo.y)), col);
    return;
  }
  // A clock hand sweeping from the origin; the rim follows the rectangle's edge through its corners.
  static const float kStart[4] = {270, 0, 90, 180};
  const float start = kStart[std::clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = fill * 360.0f;
  const Vec2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  std::vector<std::pair<float, Vec2>> rim;
  rim.emplace_back(0.0f, RimPoint(r, start));
  for (Vec2 corner : {Vec2(lo.x, lo.y), Vec2(lo.x, hi.y), Vec2(hi.x, hi.y), Vec2(hi.x, lo.y)}) {
    float a = glm::degrees(std::atan2(corner.y - c.y, corner.x - c.x));
    // How far the hand turns from the start to reach this corner, in 0 to 360; the added 720 keeps
    // fmod's input positive. In a square filled clockwise from the bottom, the lower left corner
    // is at -135, so (-135 - 270) * -1 + 720 = 1125 leaves 45, and a quarter fill (sweep 90)
    // includes it.
    float off = std::fmod((a - start) * dir + 720.0f, 360.0f);
    if (off > 0 && off < sweep) rim.emplace_back(off, corner);
  }
  rim.emplace_back(sweep, RimPoint(r, start + dir * sweep));
  // The corners were tested in a fixed order, but the fan needs them in the order the hand passes
  // them.
  std::sort(rim.begin(), rim.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Vec2> points;
  for (auto& [off, p] : rim) points.push_back(p);
  AddPolygonFan(mesh, c, points, uv, col);
}

void Image::Reflect(reflect::TypeBuilder<Image>& t) {
  t.Base<Graphic>()
      .Field<&Image::sprite>("sprite")
      .Field<&Image::type>("imageType")
      .Field<&Image::fillMethod>("fillMethod")
      .Field<&Image::fillAmount>("fillAmount")
      .Range(0, 1)
      .Field<&Image::fillClockwise>("fillClockwise")
      .Field<&Image::fillOrigin>("fillOrigin")
      .Range(0, 3)
      .Field<&Image::preserveAspect>("preserveAspect")
      .Method<&Image::SetFillAmount>("SetFillAmount")
      .Method<&Image::SetSprite>("SetSprite");
}

}  // namespace engine
