#include "engine/assets/json_arena.h"

#include <algorithm>

namespace engine::assets_detail {

void* Arena::Allocate(size_t bytes, size_t align) {
  size_t at = (used_ + align - 1) & ~(align - 1);
  if (blocks_.empty() || at + bytes > size_) {
    size_ = std::max<size_t>(bytes + align, blocks_.empty() ? 64 * 1024 : size_ * 2);
    if (size_ > 8 * 1024 * 1024) size_ = std::max<size_t>(bytes + align, 8 * 1024 * 1024);
    blocks_.emplace_back(new std::byte[size_]);  // not zeroed: every byte is written before it is read
    at = (reinterpret_cast<uintptr_t>(blocks_.back().get()) % align) ? align - reinterpret_cast<uintptr_t>(blocks_.back().get()) % align : 0;
  }
  used_ = at + bytes;
  return blocks_.back().get() + at;
}


Arena*& CurrentArena() {
  static Arena* current = nullptr;
  return current;
}

json ParseInArena(Arena& arena, std::string_view text) {
  Arena* previous = CurrentArena();
  CurrentArena() = &arena;
  struct Restore {
    Arena* p;
    ~Restore() { CurrentArena() = p; }
  } restore{previous};
  return json::parse(text.data(), text.data() + text.size(), nullptr, true, /*ignore_comments=*/true);
}

}  // namespace engine::assets_detail
