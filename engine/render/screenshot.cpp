/*
 * Reads the framebuffer back through GL into an image and hands it to the PNG writer on request;
 * the GL context has to be current on the calling thread.
 */
#include "engine/render/screenshot.h"

#include <cstring>

#include "engine/screen/screen.h"
#include "engine/render/gl_api.h"
#include "engine/render/render_system.h"

namespace engine {
using namespace glapi;

bool CaptureScreen(Engine& engine, ImageData& out, std::string* error) {
  RenderSystem* r = FindRenderSystem(engine);
  if (!r || !r->HasGraphics()) {
    if (error) *error = "no graphics to capture: the engine runs headless";
    return false;
  }
  const Screen& s = GetScreen(engine);
  const int w = s.Width(), h = s.Height();
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  // Keeps GL from padding rows, so row y starts at byte y * w * 4 of raw.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL rows start at the bottom; image rows start at the top. The frame is opaque.
  out.width = w;
  out.height = h;
  out.channels = 4;
  out.pixels.resize(raw.size());
  const size_t row = size_t(w) * 4;
  // With h = 3, raw row 0 lands in image row 2 and raw row 2 in image row 0.
  for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[size_t(h - 1 - y) * row], &raw[size_t(y) * row], row);
  // Bytes 3, 7, 11 and so on are the alpha values.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

bool SaveScreenshot(Engine& engine, const std::string& path, std::string* error) {
  ImageData img;
  if (!CaptureScreen(engine, img, error)) return false;
  return SavePng(path, img, error);
}

}  // namespace engine
