#include "engine/render/render_settings.h"

namespace engine {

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

void RenderSettings::SetSkybox(SkyMaterial* material) {
  skybox_ = material;
  if (ownedSky_.get() != material) ownedSky_.reset();
}

SkyMaterial* RenderSettings::SetSkyboxCopy(std::unique_ptr<SkyMaterial> copy) {
  ownedSky_ = std::move(copy);
  skybox_ = ownedSky_.get();
  return skybox_;
}

RenderSettings& GetRenderSettings(Engine& engine) {
  if (auto* s = engine.GetService<RenderSettings>()) return *s;
  return engine.AddService<RenderSettings>();
}

}  // namespace engine
