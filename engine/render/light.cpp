/*
 * Enabling a light hands its bare pointer to the engine's render system and disabling takes it
 * back, so the two calls must stay paired.
 */
#include "engine/render/light.h"
#include "engine/reflect/builder.h"

#include "engine/render/render_system.h"
#include "engine/scene/node.h"

namespace engine {

// A light without a node yet answers kForward rather than dereferencing null.
Vec3 Light::Direction() const { return GetNode() ? GetNode()->Forward() : kForward; }
void Light::OnEnable() { GetRenderSystem(GetEngine()).Add(this); }
void Light::OnDisable() { GetRenderSystem(GetEngine()).Remove(this); }

void Light::Reflect(reflect::TypeBuilder<Light>& t) {
  t.Base<Component>()
      .Field<&Light::type>("lightType")
      .Field<&Light::color>("color")
      .Field<&Light::intensity>("intensity")
      .Range(0, 100);
}

}  // namespace engine
