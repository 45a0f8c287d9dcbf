/*
 * Runs the scene pass: it holds the lists that components join and leave through Add and Remove,
 * and passes them to the Gpu object once for each camera. The constructor hooks Render into
 * Phase::Draw and list compaction into Phase::FrameEnd. Until InitGraphics succeeds gpu_ is null,
 * so Render and DrawOverlay return early while the lists keep working. Render clears stats_ at its
 * start, and overlays drawn afterwards add to the same figures.
 */
#include "engine/render/render_system.h"

#include "engine/core/log.h"
#include "engine/screen/screen.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_internal.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"
#include "engine/scene/node.h"

namespace engine {

RenderSystem::RenderSystem(Engine& engine) : engine_(engine), lists_(std::make_unique<Lists>()) {
  drawHook_ = engine_.AddPhaseHook(
      Phase::Draw, kDrawOrder, [this](float) { Render(); }, "render");
  // Needed besides the call in Render, which returns before compacting when there are no graphics.
  compactHook_ = engine_.AddPhaseHook(
      Phase::FrameEnd, 0, [this](float) { CompactLists(); }, "render lists");
}

// Both hooks capture this, so they must be removed before the object goes.
RenderSystem::~RenderSystem() {
  engine_.RemovePhaseHook(drawHook_);
  engine_.RemovePhaseHook(compactHook_);
}

void RenderSystem::CompactLists() {
  lists_->cameras.Compact();
  lists_->lights.Compact();
  lists_->meshes.Compact();
  lists_->particles.Compact();
  lists_->trails.Compact();
  lists_->virtualCameras.Compact();
}

bool RenderSystem::InitGraphics(void* (*lookup)(const char*), std::string* error) {
  // A repeated call after success changes nothing; after a failure gpu_ is still null, so the call
  // can be tried again.
  if (gpu_) return true;
  gpu_ = CreateGpu(lookup, error);
  if (gpu_) GetScreen(engine_).SetHasGraphics(true);
  return static_cast<bool>(gpu_);
}

void RenderSystem::ShutdownGraphics() {
  gpu_.reset();
  if (auto* s = engine_.GetService<Screen>()) s->SetHasGraphics(false);
}

bool RenderSystem::HasGraphics() const { return static_cast<bool>(gpu_); }

const char* RenderSystem::FragmentCounter() const { return gpu_ ? gpu_->FragmentCounter() : "no graphics"; }

void RenderSystem::Render() {
  // Cleared before the graphics test, so without graphics the figures read as zero, and the
  // fragment counts as -1.
  stats_ = {};
  if (!gpu_) return;
  CompactLists();
  Vec2 screen = GetScreen(engine_).Size();
  gpu_->BeginFrame(screen, renderScale_, sceneCover_, stats_);
  const RenderSettings& settings = GetRenderSettings(engine_);
  // Under an opaque cover no camera is drawn and stats_.cameras stays 0, but the frame is still
  // begun and ended.
  if (sceneCover_.a < 1)
    for (Camera* cam : CamerasInOrder()) {
      gpu_->RenderCamera(*cam, *lists_, settings, screen, instancing_, stats_);
      ++stats_.cameras;
    }
  // The cover lasts for one drawn frame; the interface has to set it again before the next.
  sceneCover_ = {0, 0, 0, 0};
  gpu_->EndScene();
}

// Clamps to the allowed range: 0.1 becomes 0.25 and 2 becomes 1.
void RenderSystem::SetRenderScale(float scale) { renderScale_ = scale < 0.25f ? 0.25f : scale > 1 ? 1.0f : scale; }

void RenderSystem::DrawOverlay(const OverlayDrawList& list) {
  if (!gpu_ || list.Empty()) return;
  gpu_->DrawOverlay(list, GetScreen(engine_).Size(), stats_);
}

// Takes the first tagged camera in list order, whatever its depth; null if none is tagged.
Camera* RenderSystem::MainCamera() const {
  for (Camera* c : lists_->cameras.items)
    if (c && c->GetNode() && c->GetNode()->CompareTag(Camera::kMainCameraTag)) return c;
  return nullptr;
}

std::vector<Camera*> RenderSystem::CamerasInOrder() const {
  std::vector<Camera*> out;
  for (Camera* c : lists_->cameras.items)
    if (c) out.push_back(c);
  // Lower depth draws first. The stable sort keeps cameras of equal depth in list order, so their
  // order does not flicker between frames.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

VirtualCamera* RenderSystem::LiveVirtualCamera() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : lists_->virtualCameras.items) {
    if (!v) continue;
    // Higher priority wins and a tie goes to the latest enabled: with equal priorities and orders
    // 3 and 7, the one with 7 is live.
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->enabledOrder_ > best->enabledOrder_))
      best = v;
  }
  return best;
}

void RenderSystem::Add(Camera* c) { lists_->cameras.Add(c); }
void RenderSystem::Remove(Camera* c) { lists_->cameras.Remove(c); }
void RenderSystem::Add(Light* l) { lists_->lights.Add(l); }
void RenderSystem::Remove(Light* l) { lists_->lights.Remove(l); }
void RenderSystem::Add(MeshRenderer* r) { lists_->meshes.Add(r); }
void RenderSystem::Remove(MeshRenderer* r) { lists_->meshes.Remove(r); }
void RenderSystem::Add(ParticleSystem* p) { lists_->particles.Add(p); }
void RenderSystem::Remove(ParticleSystem* p) { lists_->particles.Remove(p); }
void RenderSystem::Add(TrailRenderer* t) { lists_->trails.Add(t); }
void RenderSystem::Remove(TrailRenderer* t) { lists_->trails.Remove(t); }
void RenderSystem::Add(VirtualCamera* v) {
  // The counter only grows, so a camera that is added again moves ahead of its equals in
  // LiveVirtualCamera.
  v->enabledOrder_ = ++enableCounter_;
  lists_->virtualCameras.Add(v);
}
void RenderSystem::Remove(VirtualCamera* v) {
  lists_->virtualCameras.Remove(v);
  // Compacts at once, where the other Remove overloads leave that to Render or the end of the
  // frame.
  lists_->virtualCameras.Compact();
}

RenderSystem& GetRenderSystem(Engine& engine) {
  if (auto* s = engine.GetService<RenderSystem>()) return *s;
  return engine.AddService<RenderSystem>(engine);
}

// Returns null when there is no render system yet, and never creates one, unlike GetRenderSystem.
RenderSystem* FindRenderSystem(const Engine& engine) { return engine.GetService<RenderSystem>(); }

}  // namespace engine
