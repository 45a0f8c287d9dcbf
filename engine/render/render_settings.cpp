/*
 * Works out the sky's colour and the fog's fade on the CPU, and holds the sky, fog and ambient
 * light that RenderSystem::Render hands to each camera's drawing. A SceneRenderSettings component
 * writes its values into the engine's one RenderSettings service on Awake, or whenever Apply is
 * called. The service keeps a plain pointer to the sky in use, and owns that sky only if it came
 * through SetSkyboxCopy.
 */
#include "engine/render/render_settings.h"
#include "engine/reflect/builder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Copies field by field, so a new field has to be added here as well as in Reflect.
std::unique_ptr<SkyMaterial> SkyMaterial::Clone() const {
  auto copy = std::make_unique<SkyMaterial>();
  copy->SetName(Name() + " (copy)");
  copy->SetPath(Path());
  copy->topColor = topColor;
  copy->horizonColor = horizonColor;
  copy->bottomColor = bottomColor;
  copy->sun = sun;
  copy->sunDirection = sunDirection;
  copy->sunColor = sunColor;
  copy->sunSize = sunSize;
  return copy;
}

Color SkyMaterial::Evaluate(Vec3 direction) const {
  // Kept in step with the sky shader in gpu.cpp.
  Vec3 d = glm::normalize(direction);
  float y = d.y;
  // The root makes the colour leave the horizon quickly: at y = 0.25 it is already halfway to
  // topColor.
  Color c = y >= 0 ? Mix(horizonColor, topColor, std::sqrt(std::min(1.0f, y)))
                   : Mix(horizonColor, bottomColor, std::sqrt(std::min(1.0f, -y)));
  if (sun && glm::length(sunDirection) > 0) {
    float cosAngle = glm::dot(d, glm::normalize(sunDirection));
    // With sunSize 0.04 the disc is solid up to 0.03 radians and fades out by 0.04. Cosine falls
    // as the angle grows, so inner is the larger value.
    float inner = std::cos(sunSize * 0.75f), outer = std::cos(sunSize);
    float t = std::clamp((cosAngle - outer) / std::max(1e-6f, inner - outer), 0.0f, 1.0f);
    c = Mix(c, sunColor, t * t * (3 - 2 * t));
  }
  return c;
}

float FogSettings::Visibility(float distance) const {
  if (!enabled) return 1;
  // Without a width to fade over, the fog is a hard wall at start, and the division below never
  // sees zero.
  if (end <= start) return distance < start ? 1.0f : 0.0f;
  // With the default 15 to 90, a distance of 52.5 gives 37.5 / 75 = 0.5.
  return std::clamp((end - distance) / (end - start), 0.0f, 1.0f);
}

void RenderSettings::SetSkybox(SkyMaterial* material) {
  skybox_ = material;
  // Setting the owned sky again keeps it; any other pointer, null included, frees the copy, and
  // pointers to it then dangle.
  if (ownedSky_.get() != material) ownedSky_.reset();
}

SkyMaterial* RenderSettings::SetSkyboxCopy(std::unique_ptr<SkyMaterial> copy) {
  // Frees the previous copy, so skybox_ must be repointed straight after. A null copy leaves no
  // sky.
  ownedSky_ = std::move(copy);
  skybox_ = ownedSky_.get();
  return skybox_;
}

RenderSettings& GetRenderSettings(Engine& engine) {
  if (auto* s = engine.GetService<RenderSettings>()) return *s;
  return engine.AddService<RenderSettings>();
}

void SceneRenderSettings::Apply() {
  RenderSettings& s = GetRenderSettings(GetEngine());
  // A null skybox leaves the current sky in place, while fog and ambient light are overwritten
  // regardless.
  if (skybox) s.SetSkybox(skybox);
  s.fog = fog;
  s.ambientLight = ambientLight;
}

void SkyMaterial::Reflect(reflect::TypeBuilder<SkyMaterial>& t) {
  t.Base<Asset>()
      .Field<&SkyMaterial::topColor>("topColor")
      .Field<&SkyMaterial::horizonColor>("horizonColor")
      .Field<&SkyMaterial::bottomColor>("bottomColor")
      .Field<&SkyMaterial::sun>("sun")
      .Field<&SkyMaterial::sunDirection>("sunDirection")
      .Field<&SkyMaterial::sunColor>("sunColor")
      .Field<&SkyMaterial::sunSize>("sunSize")
      .Range(0, 1);
}

void FogSettings::Reflect(reflect::TypeBuilder<FogSettings>& t) {
  t.Field<&FogSettings::enabled>("enabled")
      .Field<&FogSettings::color>("color")
      .Field<&FogSettings::start>("start")
      .Range(0, 1e6)
      .Field<&FogSettings::end>("end")
      .Range(0, 1e6);
}

void SceneRenderSettings::Reflect(reflect::TypeBuilder<SceneRenderSettings>& t) {
  t.Base<Component>()
      .Field<&SceneRenderSettings::skybox>("skybox")
      .Field<&SceneRenderSettings::fog>("fog")
      .Field<&SceneRenderSettings::ambientLight>("ambientLight")
      .Method<&SceneRenderSettings::Apply>("Apply");
}

}  // namespace engine
