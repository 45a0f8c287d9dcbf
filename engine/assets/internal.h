#pragma once
// Internal to engine/assets: the file table entries, the clone of node trees and
// the per-type field tables shared by the loader, the writer and instantiation.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/reflect/type.h"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace engine::assets_detail {

// One content file known to the database.
struct FileEntry {
  enum class State : uint8_t { Building, Created, Completing, Complete };
  std::string path;
  AssetDatabase::FileKind kind = AssetDatabase::FileKind::Asset;
  State state = State::Building;
  bool failed = false;                             // could not be read or parsed; nothing in it exists
  bool committed = false;                          // part of a finished, successful load
  bool multi = false;                              // an asset file of named sub-assets
  std::vector<std::unique_ptr<Asset>> owned;       // in creation order
  std::unordered_map<std::string, Asset*> byName;  // sub-assets by name
  Asset* single = nullptr;                         // the asset of a one-asset file, or the Template
  struct Work;                                     // phase-two work, freed once complete
  std::unique_ptr<Work> work;
  FileEntry();
  ~FileEntry();
};

// The loader's way into a Template's tables.
struct TemplateAccess {
  static std::vector<std::unique_ptr<Node>>& Roots(Template& t);
  static std::unordered_map<std::string, Object*>& Ids(Template& t);
  static std::unordered_map<const Object*, std::string>& IdOf(Template& t);
  static void SetScene(Template& t, bool scene);
};

// Maps each copied node and component to its copy: open addressing on the
// pointer, since a copy looks up every reference it holds.
class CloneMap {
 public:
  void Reserve(size_t n);
  void Insert(const Object* from, Object* to);
  Object* Find(const Object* o) const {
    if (slots_.empty()) return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(o) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.from == o) return s.to;
      if (!s.from) return nullptr;
    }
  }
  size_t Size() const { return size_; }
  template <class F>
  void ForEach(F&& f) const {
    for (auto& s : slots_)
      if (s.from) f(s.from, s.to);
  }

 private:
  struct Slot {
    const Object* from = nullptr;
    Object* to = nullptr;
  };
  static size_t Hash(const Object* o) {
    auto v = reinterpret_cast<uintptr_t>(o);
    return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 16);
  }
  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// Copies detached trees of `roots` (structure first, then every field through
// the registry, remapped through `map`). Appends the copies to `out`.
bool CloneTrees(const Node* const* roots, size_t count, std::vector<std::unique_ptr<Node>>& out, CloneMap& map,
                std::string* error);

// A type's fields by name and in order, bases first, with the type that declares each.
struct FieldEntry {
  const reflect::FieldInfo* field;
  const reflect::TypeInfo* declaring;
};
struct FieldTable {
  const reflect::TypeInfo* base = nullptr;  // the base it was built with
  std::vector<FieldEntry> ordered;
  std::unordered_map<std::string_view, FieldEntry> byName;
};
const FieldTable& FieldsOf(const reflect::TypeInfo& type);

// Finalizes the registry if types were added since the last time.
void EnsureFinalized();

// "dir/name.json" checked and normalised; false with a reason.
bool NormalisePath(std::string_view in, std::string& out, std::string& error);
// File name up to its first dot: "data/GameParams.json" -> "GameParams".
std::string StemOf(std::string_view path);

}  // namespace engine::assets_detail
