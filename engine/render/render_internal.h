#pragma once
// Internal to engine/render: the renderer's lists and its GL side.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/render_system.h"

namespace engine {

class RenderSettings;

// Components registered while enabled; removal leaves a hole so that a list can
// change while it is walked, and holes are squeezed out before drawing and at the
// end of every frame (headless runs draw nothing but still change levels). Each
// item keeps its own place, so adding and removing cost the same for 50 or 5,000
// and allocate nothing once the list has grown to its peak.
template <class T>
struct ComponentList {
  static constexpr uint32_t kNone = 0xffffffffu;
  std::vector<T*> items;
  bool holes = false;
  bool Holds(const T* t) const { return t->listIndex_ < items.size() && items[t->listIndex_] == t; }
  void Add(T* t) {
    if (Holds(t)) return;
    t->listIndex_ = static_cast<uint32_t>(items.size());
    items.push_back(t);
  }
  void Remove(T* t) {
    if (!Holds(t)) return;
    items[t->listIndex_] = nullptr;
    t->listIndex_ = kNone;
    holes = true;
  }
  void Compact() {
    if (!holes) return;
    std::erase(items, nullptr);
    for (size_t i = 0; i < items.size(); ++i) items[i]->listIndex_ = static_cast<uint32_t>(i);
    holes = false;
  }
};

struct RenderSystem::Lists {
  ComponentList<Camera> cameras;
  ComponentList<Light> lights;
  ComponentList<MeshRenderer> meshes;
  ComponentList<ParticleSystem> particles;
  ComponentList<TrailRenderer> trails;
  ComponentList<VirtualCamera> virtualCameras;
};

struct RenderSystem::Gpu {
  virtual ~Gpu() = default;
  virtual void RenderCamera(Camera& camera, Lists& lists, const RenderSettings& settings, Vec2 screen, bool instancing,
                            RenderStats& stats) = 0;
  // `scale` below one draws the scene off screen at that share of the resolution; `cover` is
  // laid over all of the scene (see RenderSystem::SetSceneCover).
  virtual void BeginFrame(Vec2 screen, float scale, Color cover, RenderStats& stats) = 0;
  // Puts the scene on the screen; the interface draws after it at full resolution.
  virtual void EndScene() = 0;
  virtual void DrawOverlay(const OverlayDrawList& list, Vec2 screen, RenderStats& stats) = 0;
  virtual const char* FragmentCounter() const = 0;
};

// Makes the GL side in the current context, its functions found through `lookup`; null
// with the reason on failure.
std::unique_ptr<RenderSystem::Gpu> CreateGpu(void* (*lookup)(const char*), std::string* error);

}  // namespace engine
