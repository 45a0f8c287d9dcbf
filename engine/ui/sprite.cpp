/*
 * Loads a PNG or JPEG into a texture and describes which part of it a sprite shows. Load narrows
 * the input step by step, from file size to signature to the dimensions in the header, before the
 * full decode, and replaces the texture only at the end. The size and coordinate methods then work
 * from `rect`, or from the whole picture when `rect` has no area.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {
namespace {

// Also keeps the byte count within the int that stb_image takes.
constexpr size_t kMaxPictureBytes = size_t(64) << 20;
constexpr int kMaxPictureSide = 8192;

// The decoder trusts its input less than a font reader does, but a picture is still
// checked to be one of the kinds we ship before it sees it.
bool IsPicture(const std::string& d) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (d.size() >= 8 && std::equal(kPng, kPng + 8, reinterpret_cast<const unsigned char*>(d.data()))) return true;
  return d.size() >= 3 && uint8_t(d[0]) == 0xFF && uint8_t(d[1]) == 0xD8 && uint8_t(d[2]) == 0xFF;  // JPEG
}

}  // namespace

bool Sprite::Load(std::string* error) {
  // Every failure goes through here, so the asset's recorded problem and the caller's error agree.
  auto fail = [&](std::string problem) {
    SetContentProblem(problem);
    if (error) *error = std::move(problem);
    return false;
  };
  if (file.empty()) return fail(FieldLocation("file") + ": no picture named");
  const AssetDatabase* db = Database();
  std::filesystem::path root = db ? db->ContentRoot() : AssetDatabase::ContentRootFromEnvironment();
  std::string bytes, reason;
  if (!AssetDatabase::ReadContentFile(root, file, bytes, reason, kMaxPictureBytes))
    return fail(FieldLocation("file") + ": '" + file + "' " + reason);
  if (!IsPicture(bytes)) return fail(FieldLocation("file") + ": '" + file + "' is not a PNG or JPEG picture");
  int w = 0, h = 0, n = 0;
  auto* bytesIn = reinterpret_cast<const stbi_uc*>(bytes.data());
  // Reads the dimensions from the header alone, so an oversized picture is refused before memory
  // is spent on its pixels.
  if (!stbi_info_from_memory(bytesIn, int(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxPictureSide ||
      h > kMaxPictureSide)
    return fail(FieldLocation("file") + ": '" + file + "' is damaged or larger than " +
                std::to_string(kMaxPictureSide) + " pixels a side");
  ImageData img;
  std::string why;
  if (!LoadImageMemory(bytes, img, &why))
    return fail(FieldLocation("file") + ": '" + file + "' cannot be decoded (" + why + ")");
  // Clears the problem an earlier failed load may have left.
  SetContentProblem({});
  texture_.SetImage(std::move(img));
  return true;
}

std::unique_ptr<Sprite> Sprite::FromImage(ImageData image, std::string name) {
  auto s = std::make_unique<Sprite>();
  s->SetName(std::move(name));
  s->texture_.SetImage(std::move(image));
  return s;
}

void Sprite::OnEnable() {
  // A sprite without a file is no error here, as its pixels may come from FromImage; calling Load
  // on it directly does report one.
  if (IsLoaded() || file.empty()) return;
  std::string error;
  if (!Load(&error)) log::Error("{}", error);
}

Vec2 Sprite::PixelSize() const {
  if (rect.width > 0 && rect.height > 0) return {rect.width, rect.height};
  return {float(texture_.Width()), float(texture_.Height())};
}

// `rect` is in texture pixels with y counted from the top row. In a 256 by 128 picture, a rect at
// (64, 32) of size 64 by 32 runs from (0.25, 0.25) to (0.5, 0.5). Without an area, or before the
// texture has a size, the two corners span the whole picture, which also avoids dividing by zero.
Vec2 Sprite::UvTopLeft() const {
  if (!(rect.width > 0 && rect.height > 0) || texture_.Width() <= 0) return {0, 0};
  return {rect.x / float(texture_.Width()), rect.y / float(texture_.Height())};
}

Vec2 Sprite::UvBottomRight() const {
  if (!(rect.width > 0 && rect.height > 0) || texture_.Width() <= 0) return {1, 1};
  return {(rect.x + rect.width) / float(texture_.Width()), (rect.y + rect.height) / float(texture_.Height())};
}

void Sprite::Reflect(reflect::TypeBuilder<Sprite>& t) {
  t.Base<Asset>().Field<&Sprite::file>("file").Field<&Sprite::rect>("rect");
}

}  // namespace engine
