#pragma once
// The asset database: JSON content files under a content root, loaded on first
// reference and kept. See docs/content-format.md for the file format.
//
// Lifetime: assets live as long as the database that loaded them. The app makes
// one database for the whole process, declared before its Engine so that scene
// components (which point at assets) are torn down first; tests make their own
// over temporary folders. Nothing is ever unloaded while the database lives.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Template;
namespace reflect {
struct TypeInfo;
}

// One load error: the file, the JSON pointer of the offending value inside it
// ("" for the whole file) and what was expected.
struct LoadError {
  std::string file;     // content-relative path
  std::string pointer;  // RFC 6901 pointer, e.g. "/nodes/3/components/1/speed"
  std::string message;
  // "file: pointer: message" (the pointer part is left out when empty).
  std::string ToString() const;
  bool operator==(const LoadError&) const = default;
};
// Every error on its own line.
std::string FormatErrors(const std::vector<LoadError>& errors);

namespace assets_detail {
struct FileEntry;
class Loader;
}  // namespace assets_detail

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path contentRoot = {});
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // Folder that content paths are relative to. Changing it affects later loads only.
  void SetContentRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& ContentRoot() const { return root_; }
  // $RS_CONTENT_DIR when set (CTest sets it to the repository's content/), else "content".
  static std::filesystem::path ContentRootFromEnvironment();

  // Every content read goes through here: the file at a content path under `root`,
  // checked before anything reads it. It must stay inside the content folder once
  // symbolic links are resolved, be a regular file (not a folder, a device or a link
  // that loops) and hold at most `maxBytes`. False with the reason, worded to follow
  // the path ("is a folder, not a file"); `missing` tells a file that is not there.
  static constexpr size_t kMaxContentFileBytes = size_t(64) << 20;
  static bool ReadContentFile(const std::filesystem::path& root, std::string_view path, std::string& out,
                              std::string& error, size_t maxBytes = kMaxContentFileBytes, bool* missing = nullptr);
  bool ReadContentFile(std::string_view path, std::string& out, std::string& error,
                       size_t maxBytes = kMaxContentFileBytes) const {
    return ReadContentFile(root_, path, out, error, maxBytes);
  }

  // The asset at a content path: "data/params.json" (a file of one asset) or
  // "data/bank.json#currentLevel" (a named sub-asset); also a template file
  // ("templates/Shot.template.json", giving its Template). Loads the file, and
  // every file it references, on first use. On failure returns null, appends the
  // errors (when `errors` is given, else logs them) and leaves nothing behind.
  Asset* Load(std::string_view path, std::vector<LoadError>* errors = nullptr);
  // The same, null (with an error) if the asset is not a T.
  template <class T>
  T* Load(std::string_view path, std::vector<LoadError>* errors = nullptr) {
    Asset* a = Load(path, errors);
    T* t = dynamic_cast<T*>(a);
    if (a && !t) ReportWrongType(path, typeid(T), errors);
    return t;
  }
  Template* LoadTemplate(std::string_view path, std::vector<LoadError>* errors = nullptr);
  // The scene file "scenes/<name>.scene.json" as a parsed, cached prototype.
  Template* LoadSceneFile(std::string_view sceneName, std::vector<LoadError>* errors = nullptr);
  // Content path of the scene file of a scene name.
  static std::string ScenePath(std::string_view sceneName);
  // Drops a loaded scene file, so its next load reads it again (a changed level, reloaded
  // while the game runs). Safe for scene files only: no other file can refer to one, and a
  // loaded scene holds copies of its nodes, never the file's own. False if it was not loaded.
  bool ForgetScene(std::string_view sceneName);
  // Loads every asset of a file (all its sub-assets); false with errors on failure.
  bool LoadFile(std::string_view path, std::vector<LoadError>* errors = nullptr);

  // Reads fields from JSON text ({"field": value, ...}, as in a file) into an
  // existing registered object (asset, component) or record. Asset references
  // load what they name; local "@id" references are not available. `label`
  // stands for the file name in errors. False with errors if any.
  bool ReadInto(Object& object, std::string_view json, std::vector<LoadError>* errors = nullptr,
                std::string_view label = "<text>");
  bool ReadRecordInto(const reflect::TypeInfo& type, void* record, std::string_view json,
                      std::vector<LoadError>* errors = nullptr, std::string_view label = "<text>");

  // An asset already loaded, or null; never loads.
  Asset* Find(std::string_view path) const;
  // Every loaded asset (templates included), in load order.
  const std::vector<Asset*>& Assets() const { return order_; }
  template <class T>
  std::vector<T*> AssetsOfType() const {
    std::vector<T*> out;
    for (Asset* a : order_)
      if (T* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }
  // Registers an asset made in code under `path` (no file is read for it); its
  // OnEnable is called. False if the path is taken.
  bool Add(std::string path, std::unique_ptr<Asset> asset);

  // Content path of a file kind, decided by its name.
  enum class FileKind { Asset, Template, Scene };
  static FileKind KindOfPath(std::string_view path);

  // The content path ("templates/Shot.template.json@muzzle") of an object inside a
  // loaded template prototype, or "" (used when writing references).
  std::string PathOfTemplateObject(const Object* object) const;

 private:
  friend class assets_detail::Loader;
  void ReportWrongType(std::string_view path, const std::type_info& type, std::vector<LoadError>* errors) const;
  bool LoadImpl(std::string_view path, FileKind expected, bool wholeFile, std::vector<LoadError>* errors, Asset** out);

  std::filesystem::path root_;
  std::unordered_map<std::string, std::unique_ptr<assets_detail::FileEntry>> files_;
  std::vector<Asset*> order_;
  size_t finalizedTypes_ = 0;
};

}  // namespace engine
