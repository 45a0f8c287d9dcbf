#pragma once
// Internal to engine/assets: the parsed document. A parsed file is read once and
// dropped, so its DOM lives in an arena: nodes are bumped from large blocks while
// parsing and freed all at once with the file's work, instead of one malloc and one
// free per JSON value. Only the loader's .cpp files include this (nlohmann is costly).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/limits.h"

namespace engine::assets_detail {

class Arena {
 public:
  void* Allocate(size_t bytes, size_t align);

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  size_t size_ = 0, used_ = 0;
};

// The arena that documents being parsed allocate from (set around each parse).
Arena*& CurrentArena();

// Every block carries a header saying where it came from, so a value made outside a
// parse (from the heap) is freed while arena blocks are left to their arena.
struct alignas(std::max_align_t) BlockHeader {
  uint64_t fromHeap;
};

template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) {}
  T* allocate(size_t n) {
    size_t bytes = sizeof(BlockHeader) + n * sizeof(T);
    BlockHeader* h;
    if (Arena* a = CurrentArena()) {
      h = static_cast<BlockHeader*>(a->Allocate(bytes, alignof(BlockHeader)));
      h->fromHeap = 0;
    } else {
      h = static_cast<BlockHeader*>(std::malloc(bytes));
      if (!h) throw std::bad_alloc();
      h->fromHeap = 1;
    }
    return reinterpret_cast<T*>(h + 1);
  }
  void deallocate(T* p, size_t) {
    if (!p) return;
    BlockHeader* h = reinterpret_cast<BlockHeader*>(p) - 1;
    if (h->fromHeap) std::free(h);
  }
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const {
    return true;
  }
};

using json =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, double, ArenaAllocator>;

// Limits every parsed document is held to (docs/content-format.md, "Limits").
inline constexpr size_t kMaxJsonDepth = kMaxContentJsonDepth;

// Why a parse failed: the JSON pointer of the offending value ("" for the whole
// text) and what is wrong with it.
struct ParseFailure {
  std::string pointer;
  std::string message;
};

// Parses with `arena` as the current arena, restoring the previous one (parses nest
// when a file being built requires another). Refuses, besides malformed JSON, a key
// given twice in one object, nesting deeper than kMaxJsonDepth and a number that is
// not finite or does not fit a 32-bit float. False with the failure.
bool ParseInArena(Arena& arena, std::string_view text, json& out, ParseFailure& failure);

// Appends one JSON pointer token, escaped ('~' as "~0", '/' as "~1").
void AppendPointerToken(std::string& out, std::string_view token);

}  // namespace engine::assets_detail
