/*
 * Turns a node to face the main camera on each late update, using the node's current up direction
 * as the roll reference and applying a fixed Euler offset afterwards.
 */
#include "game/hud/ui_billboard.h"

#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"

namespace Game::UI {

void UIBillboard::Awake() { _cam = engine::Camera::Main(GetEngine()); }

void UIBillboard::LateUpdate() {
  if (!_cam) _cam = engine::Camera::Main(GetEngine());
  engine::Camera* cam = _cam.Get();
  if (!cam) return;
  engine::Node* n = GetNode();
  engine::Vec3 to = cam->GetNode()->Position() - n->Position();
  // A node sitting at the camera's position has no facing direction, and normalizing a zero vector
  // would give NaNs.
  if (glm::length(to) < 1e-5f) return;
  engine::Vec3 up = n->Rotation() * engine::kUp;
  n->SetRotation(engine::LookRotation(glm::normalize(to), up) * engine::EulerDegrees(offset));
}

void UIBillboard::Reflect(engine::reflect::TypeBuilder<UIBillboard>& t) {
  t.Base<engine::Component>().Field<&UIBillboard::offset>("offset");
}

}  // namespace Game::UI
