/*
 * Numbers texture sources from a rising counter and keeps the ids of living ones, so IsLive can
 * answer after a source is destroyed.
 */
#include "engine/render/texture.h"

#include <unordered_set>

namespace engine {
namespace {
uint32_t g_nextId = 1;
std::unordered_set<uint32_t>& LiveIds() {
  static std::unordered_set<uint32_t> ids;
  return ids;
}
}  // namespace

TextureSource::TextureSource() : id_(g_nextId++) { LiveIds().insert(id_); }
TextureSource::~TextureSource() { LiveIds().erase(id_); }

void TextureSource::SetImage(ImageData image) {
  image_ = std::move(image);
  ++version_;
}

bool TextureSource::IsLive(uint32_t id) { return LiveIds().count(id) != 0; }

}  // namespace engine
