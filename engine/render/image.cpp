/*
 * Decodes images from a path or from bytes into ImageData, and writes ImageData out as PNG. Both
 * loaders request four channels and hand the decoder's buffer to TakePixels, which copies and
 * frees it, so a failed load leaves `out` unchanged.
 */
#include "engine/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {
// Takes stb_image's RGBA pixels into `out` and frees them; false (with the reason) for none.
bool TakePixels(unsigned char* data, int w, int h, ImageData& out, std::string* reason) {
  if (!data) {
    if (reason) *reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown error";
    return false;
  }
  out.width = w;
  out.height = h;
  out.channels = 4;
  // Four bytes per pixel, so 2 by 3 gives 24; widening to size_t first keeps the product from
  // overflowing int.
  out.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}
}  // namespace

bool LoadImageFile(const std::string& path, ImageData& out, std::string* error) {
  int w = 0, h = 0, n = 0;
  std::string reason;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);  // sets w and h: read them after
  if (TakePixels(data, w, h, out, &reason)) return true;
  if (error) *error = "cannot read image '" + path + "': " + reason;
  return false;
}

bool LoadImageMemory(const std::string& bytes, ImageData& out, std::string* reason) {
  int w = 0, h = 0, n = 0;
  auto* in = reinterpret_cast<const stbi_uc*>(bytes.data());
  unsigned char* data = stbi_load_from_memory(in, int(bytes.size()), &w, &h, &n, 4);
  return TakePixels(data, w, h, out, reason);
}

bool SavePng(const std::string& path, const ImageData& image, std::string* error) {
  // The writer trusts the dimensions: a 2 by 2 RGBA image needs 16 bytes, and a shorter buffer
  // would be read past its end.
  if (image.Empty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * size_t(image.channels)) {
    if (error) *error = "no pixels to write to '" + path + "'";
    return false;
  }
  // With `ec`, a directory that can't be made doesn't throw; the write below then fails and
  // reports it.
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), image.width, image.height, image.channels, image.pixels.data(),
                      image.width * image.channels)) {
    if (error) *error = "cannot write PNG '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace engine
