#include "engine/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

namespace engine {

bool LoadImageFile(const std::string& path, ImageData& out, std::string* error) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read image '" + path + "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    return false;
  }
  out.width = w;
  out.height = h;
  out.channels = 4;
  out.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

bool SavePng(const std::string& path, const ImageData& image, std::string* error) {
  if (image.Empty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * size_t(image.channels)) {
    if (error) *error = "no pixels to write to '" + path + "'";
    return false;
  }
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

std::string ResolveContentPath(const std::string& path) {
  std::filesystem::path p(path);
  if (p.is_absolute()) return path;
  const char* env = std::getenv("RS_CONTENT_DIR");
  std::filesystem::path root = env && *env ? std::filesystem::path(env) : std::filesystem::path("content");
  return (root / p).string();
}

}  // namespace engine
