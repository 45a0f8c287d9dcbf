#pragma once
// Screenshots: the pixels of the last drawn frame, read back from the window's framebuffer.

#include <string>

#include "engine/render/image.h"

namespace engine {

class Engine;

// Reads the drawn frame (RGBA, rows from the top); false without graphics.
bool CaptureScreen(Engine& engine, ImageData& out, std::string* error = nullptr);
// Writes the drawn frame as a PNG file.
bool SaveScreenshot(Engine& engine, const std::string& path, std::string* error = nullptr);

}  // namespace engine
