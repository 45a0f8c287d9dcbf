#pragma once
// Pixels in memory and PNG files. Rows run from the top of the picture, as in files;
// screen-space callers flip with PixelFromBottom.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageData {
  int width = 0;
  int height = 0;
  int channels = 4;  // 4: RGBA, 1: coverage (fonts)
  std::vector<uint8_t> pixels;

  bool Empty() const { return width <= 0 || height <= 0; }
  const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)]; }
  // The pixel at a screen position: x from the left, y from the bottom.
  const uint8_t* PixelFromBottom(int x, int y) const { return At(x, height - 1 - y); }
};

// Reads a PNG (or any format stb_image reads) as RGBA; false with the file and the reason.
bool LoadImageFile(const std::string& path, ImageData& out, std::string* error = nullptr);
// The same from a file's bytes already read; false with the decoder's reason.
bool LoadImageMemory(const std::string& bytes, ImageData& out, std::string* reason = nullptr);
bool SavePng(const std::string& path, const ImageData& image, std::string* error = nullptr);

}  // namespace engine
