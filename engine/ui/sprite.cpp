#include "engine/ui/sprite.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {
namespace {
std::string Who(const Sprite& s) { return !s.Path().empty() ? s.Path() : (s.Name().empty() ? "a sprite" : s.Name()); }
}  // namespace

bool Sprite::Load(std::string* error) {
  if (file.empty()) {
    if (error) *error = Who(*this) + ": field 'file': no picture named";
    return false;
  }
  ImageData img;
  std::string reason;
  if (!LoadImageFile(ResolveContentPath(file), img, &reason)) {
    if (error) *error = Who(*this) + ": field 'file': " + reason;
    return false;
  }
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
  if (IsLoaded() || file.empty()) return;
  std::string error;
  if (!Load(&error)) log::Error("{}", error);
}

Vec2 Sprite::PixelSize() const {
  if (rect.width > 0 && rect.height > 0) return {rect.width, rect.height};
  return {float(texture_.Width()), float(texture_.Height())};
}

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
