#pragma once
// Internal to engine/render: the renderer's lists and its GL side.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_system.h"

namespace engine {

class RenderSettings;

// Components registered while enabled; removal leaves a hole so that a list can
// change while it is walked, and holes are squeezed out before drawing and at the
// end of every frame (headless runs draw nothing but still change levels). Each
// item's place is indexed, so adding and removing cost the same for 50 or 5,000.
// A removed item's index entry stays parked, so pooled things switched off and on
// again (sparks, bullets) allocate nothing; parked entries are dropped in bulk once
// they outnumber the live ones (a level unloaded), keeping the index bounded.
template <class T>
struct ComponentList {
  static constexpr size_t kParked = static_cast<size_t>(-1);
  std::vector<T*> items;
  std::unordered_map<const T*, size_t> places;
  size_t parked = 0;
  bool holes = false;
  void Add(T* t) {
    auto [it, added] = places.try_emplace(t, items.size());
    if (!added) {
      if (it->second != kParked) return;
      it->second = items.size();
      --parked;
    }
    items.push_back(t);
  }
  void Remove(T* t) {
    auto it = places.find(t);
    if (it == places.end() || it->second == kParked) return;
    items[it->second] = nullptr;
    it->second = kParked;
    ++parked;
    holes = true;
  }
  void Compact() {
    if (!holes) return;
    std::erase(items, nullptr);
    if (parked > 64 + items.size()) {
      std::erase_if(places, [](const auto& entry) { return entry.second == kParked; });
      parked = 0;
    }
    for (size_t i = 0; i < items.size(); ++i) places[items[i]] = i;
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
  // `scale` below one draws the scene off screen at that share of the resolution.
  virtual void BeginFrame(Vec2 screen, float scale) = 0;
  // Puts the scene on the screen; the interface draws after it at full resolution.
  virtual void EndScene() = 0;
  virtual void DrawOverlay(const OverlayDrawList& list, Vec2 screen, RenderStats& stats) = 0;
};

// Makes the GL side in the current context; null with the reason on failure.
std::unique_ptr<RenderSystem::Gpu> CreateGpu(std::string* error);

}  // namespace engine
