/*
 * Loads content files on demand and keeps their assets, keyed by normalised path in files_. The
 * public load calls all pass through LoadImpl, which answers from Find when it can and otherwise
 * runs a Loader, whose Finish decides whether the result stands. File entries own the assets while
 * order_ holds bare pointers to them, so both must change together. Errors are appended to one
 * vector, the caller's or a local one, and a call succeeds when it added none. ReadContentFile
 * stands apart: it turns a content path into bytes after checking where the path really leads.
 */
#include "engine/assets/asset_database.h"

#include <fmt/core.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/assets/internal.h"
#include "engine/assets/loader.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/reflect/type.h"
#include "engine/scene/component.h"

namespace engine {

using assets_detail::FileEntry;
using assets_detail::Loader;

std::string LoadError::ToString() const {
  if (pointer.empty()) return fmt::format("{}: {}", file, message);
  return fmt::format("{}: {}: {}", file, pointer, message);
}

std::string FormatErrors(const std::vector<LoadError>& errors) {
  std::string out;
  for (auto& e : errors) {
    if (!out.empty()) out += '\n';
    out += e.ToString();
  }
  return out;
}

// --- Template ------------------------------------------------------------------

Template::~Template() {
  // Children before their parents' ids go, as Node's own destructor does.
  roots_.clear();
}

Object* Template::FindById(std::string_view id) const {
  auto it = ids_.find(std::string(id));
  return it == ids_.end() ? nullptr : it->second;
}

// The view points into the string stored in idOf_, so it must not outlive that entry. An empty
// view means the object has no id.
std::string_view Template::IdOf(const Object* object) const {
  auto it = idOf_.find(object);
  return it == idOf_.end() ? std::string_view{} : std::string_view(it->second);
}

namespace assets_detail {
std::vector<std::unique_ptr<Node>>& TemplateAccess::Roots(Template& t) { return t.roots_; }
std::unordered_map<std::string, Object*>& TemplateAccess::Ids(Template& t) { return t.ids_; }
std::unordered_map<const Object*, std::string>& TemplateAccess::IdOf(Template& t) { return t.idOf_; }
void TemplateAccess::SetScene(Template& t, bool scene) { t.isScene_ = scene; }
}  // namespace assets_detail

// --- AssetDatabase ---------------------------------------------------------------

AssetDatabase::AssetDatabase(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

AssetDatabase::~AssetDatabase() {
  // Templates first: their prototypes point at assets, never the other way round
  // in a way a destructor follows.
  order_.clear();
  // erase already returns the next entry, so the iterator is advanced by hand only past entries
  // that stay.
  for (auto it = files_.begin(); it != files_.end();)
    if (it->second->kind != FileKind::Asset) it = files_.erase(it);
    else ++it;
  files_.clear();
}

std::filesystem::path AssetDatabase::ContentRootFromEnvironment() {
  const char* env = std::getenv("RS_CONTENT_DIR");
  // A variable set to an empty string counts as unset. The fallback is relative, so it depends on
  // the working directory.
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("content");
}

// The checks build on each other: normalise the text, resolve the root, resolve links, test that
// the result is inside, then test type and size before reading. On failure `out` is left empty.
// `missing` is set when the content folder can't be opened or nothing exists at the path, not for
// other failures.
bool AssetDatabase::ReadContentFile(const std::filesystem::path& root, std::string_view path, std::string& out,
                                    std::string& error, size_t maxBytes, bool* missing) {
  namespace fs = std::filesystem;
  if (missing) *missing = false;
  out.clear();
  std::string norm;
  if (!assets_detail::NormalisePath(path, norm, error)) {
    // Worded to follow the path, as every reason here is.
    if (std::string quoted = "'" + std::string(path) + "' "; error.rfind(quoted, 0) == 0) error.erase(0, quoted.size());
    return false;
  }
  std::error_code ec;
  fs::path realRoot = fs::canonical(root.empty() ? fs::path(".") : root, ec);
  if (ec) {
    if (missing) *missing = true;
    error = fmt::format("cannot be read: the content folder '{}' cannot be opened ({})", root.string(), ec.message());
    return false;
  }
  fs::path full = realRoot / norm;
  // symlink_status does not follow a final link, so a link to nothing counts as present here and
  // gets its own message below.
  if (!fs::exists(fs::symlink_status(full, ec))) {
    if (missing) *missing = true;
    error = "not found";
    return false;
  }
  // Links may point anywhere inside the content folder, never out of it.
  fs::path real = fs::canonical(full, ec);
  if (ec) {
    if (ec == std::errc::too_many_symbolic_link_levels) error = "is a symbolic link that loops";
    else if (ec == std::errc::no_such_file_or_directory) error = "is a symbolic link to nothing";
    else error = fmt::format("cannot be resolved ({})", ec.message());
    return false;
  }
  // Both paths are fully resolved, so comparing them by component is enough. Under /content, a
  // link to /content2/a gives ../content2/a and is refused, where a plain prefix test would have
  // let it pass.
  fs::path rel = real.lexically_relative(realRoot);
  if (rel.empty() || *rel.begin() == "..") {
    error = "leads out of the content folder through a symbolic link";
    return false;
  }
  fs::file_status st = fs::status(real, ec);
  if (fs::is_directory(st)) {
    error = "is a folder, not a file";
    return false;
  }
  // Devices and pipes have no useful size and reading one could block, so they stop here.
  if (!fs::is_regular_file(st)) {
    error = "is not a regular file";
    return false;
  }
  // Checked before `out` is resized, so an oversized file never costs the memory to hold it.
  uintmax_t size = fs::file_size(real, ec);
  if (ec || size > maxBytes) {
    error = ec ? fmt::format("cannot be read ({})", ec.message())
               : fmt::format("is {} bytes, over the limit of {} bytes", size, maxBytes);
    return false;
  }
  std::ifstream in(real, std::ios::binary);
  out.resize(size_t(size));
  // Also fails when the file has shrunk since its size was taken, so a partial read is not
  // returned. An empty file succeeds with an empty string.
  if (!in || !in.read(out.data(), std::streamsize(size))) {
    out.clear();
    error = "cannot be read";
    return false;
  }
  return true;
}

// Goes by the suffix alone and is case-sensitive: "scenes/a.scene.json" is a Scene, "data/a.json"
// an Asset.
AssetDatabase::FileKind AssetDatabase::KindOfPath(std::string_view path) {
  auto ends = [&](std::string_view suffix) {
    return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
  };
  if (ends(".scene.json")) return FileKind::Scene;
  if (ends(".template.json")) return FileKind::Template;
  return FileKind::Asset;
}

std::string AssetDatabase::ScenePath(std::string_view sceneName) {
  return fmt::format("scenes/{}.scene.json", sceneName);
}

namespace {
void Report(const std::vector<LoadError>& errors, size_t from) {
  for (size_t i = from; i < errors.size(); ++i) log::Error("{}", errors[i].ToString());
}
}  // namespace

Asset* AssetDatabase::Find(std::string_view path) const {
  std::string_view file = path, name;
  if (size_t hash = path.find('#'); hash != std::string_view::npos) {
    file = path.substr(0, hash);
    name = path.substr(hash + 1);
  }
  std::string norm, why;
  if (!assets_detail::NormalisePath(file, norm, why)) return nullptr;
  auto it = files_.find(norm);
  // An entry that is not committed yet counts as not loaded.
  if (it == files_.end() || !it->second->committed) return nullptr;
  const FileEntry& e = *it->second;
  // A file of several assets has no single answer without a name. "data/a.json#" has an empty name
  // and is treated like the bare path.
  if (name.empty()) return e.multi ? nullptr : e.single;
  auto n = e.byName.find(std::string(name));
  return n == e.byName.end() ? nullptr : n->second;
}

// An `expected` of Asset accepts every kind of file, while Template and Scene demand a match. With
// `wholeFile` the cache shortcut and the choice of a sub-asset are skipped, and `*out` ends up
// null even on success. The return value tells whether this call added errors.
bool AssetDatabase::LoadImpl(std::string_view path, FileKind expected, bool wholeFile, std::vector<LoadError>* errors,
                             Asset** out) {
  if (Asset* a = wholeFile ? nullptr : Find(path)) {
    // A cached asset of the wrong kind falls through to the loader path, which reports the
    // mismatch. LoadTemplate on an already loaded "data/a.json" therefore still fails with a
    // message.
    if (KindOfPath(path.substr(0, path.find('#'))) == expected || expected == FileKind::Asset) {
      *out = a;
      return true;
    }
  }
  std::vector<LoadError> local;
  std::vector<LoadError>& errs = errors ? *errors : local;
  // The caller's vector may already hold errors from earlier calls, so success is judged by
  // growth, not by emptiness.
  size_t before = errs.size();
  std::string_view file = path, name;
  if (size_t hash = path.find('#'); hash != std::string_view::npos) {
    file = path.substr(0, hash);
    name = path.substr(hash + 1);
  }
  Asset* result = nullptr;
  {
    // The inner scope ends the loader before errors are logged and counted.
    Loader loader(*this, errs);
    FileEntry* e = loader.Require(file, nullptr);
    if (e) {
      // Kind and name problems are added before Finish runs, so they belong to the same load as
      // errors in the file itself.
      if (expected != FileKind::Asset && e->kind != expected) {
        loader.AddError(
            e->path, "",
            expected == FileKind::Scene ? "not a scene file (*.scene.json)" : "not a template file (*.template.json)");
      } else if (!wholeFile) {
        if (name.empty()) {
          if (e->multi)
            loader.AddError(e->path, "",
                            fmt::format("the file holds several assets: name one with \"{}#name\"", e->path));
          else result = e->single;
        } else {
          auto it = e->byName.find(std::string(name));
          if (it == e->byName.end())
            loader.AddError(e->path, "", fmt::format("the file has no asset named '{}'", name));
          else result = it->second;
        }
      }
    }
    // A result already picked is dropped when the load as a whole fails, so the caller never
    // receives it.
    if (!loader.Finish()) result = nullptr;
  }
  if (!errors) Report(errs, before);
  *out = result;
  return errs.size() == before;
}

Asset* AssetDatabase::Load(std::string_view path, std::vector<LoadError>* errors) {
  Asset* a = nullptr;
  LoadImpl(path, FileKind::Asset, false, errors, &a);
  return a;
}

Template* AssetDatabase::LoadTemplate(std::string_view path, std::vector<LoadError>* errors) {
  Asset* a = nullptr;
  LoadImpl(path, FileKind::Template, false, errors, &a);
  // The cast checks nothing itself. It relies on LoadImpl having matched the file kind, and a null
  // result stays null.
  return static_cast<Template*>(a);
}

Template* AssetDatabase::LoadSceneFile(std::string_view sceneName, std::vector<LoadError>* errors) {
  Asset* a = nullptr;
  LoadImpl(ScenePath(sceneName), FileKind::Scene, false, errors, &a);
  return static_cast<Template*>(a);
}

bool AssetDatabase::ForgetScene(std::string_view sceneName) {
  auto it = files_.find(ScenePath(sceneName));
  if (it == files_.end() || it->second->kind != FileKind::Scene) return false;
  // The bare pointers leave order_ first, because erasing the entry destroys the assets they point
  // to and the list used to find them.
  for (const auto& owned : it->second->owned) std::erase(order_, owned.get());
  files_.erase(it);
  return true;
}

bool AssetDatabase::LoadFile(std::string_view path, std::vector<LoadError>* errors) {
  Asset* a = nullptr;
  // Asking for the whole file means one with several assets loads without the error that demands a
  // "#name".
  return LoadImpl(path, FileKind::Asset, true, errors, &a);
}

void AssetDatabase::ReportWrongType(std::string_view path, const std::type_info& type,
                                    std::vector<LoadError>* errors) const {
  const reflect::TypeInfo* want = reflect::Registry::Get().Find(type);
  Asset* got = Find(path);
  const reflect::TypeInfo* have = got ? reflect::Registry::Get().TypeOf(*got) : nullptr;
  // The file field drops the "#name" part while the message keeps the full path. A type missing
  // from the registry falls back to the compiler's own name for it.
  LoadError e{std::string(path.substr(0, path.find('#'))), "",
              fmt::format("'{}' is a '{}', not a '{}'", path, have ? have->name : "unregistered type",
                          want ? want->name : type.name())};
  if (errors) errors->push_back(std::move(e));
  else log::Error("{}", e.ToString());
}

bool AssetDatabase::ReadInto(Object& object, std::string_view json, std::vector<LoadError>* errors,
                             std::string_view label) {
  std::vector<LoadError> local;
  std::vector<LoadError>& errs = errors ? *errors : local;
  size_t before = errs.size();
  {
    Loader loader(*this, errs);
    loader.ReadInto(object, json, label);
    loader.Finish();
  }
  if (!errors) Report(errs, before);
  // The error count decides the outcome, which is why the value of Finish is not used.
  return errs.size() == before;
}

// Works like ReadInto for plain records. `record` is untyped, so the caller must make sure it
// points at an object described by `type`.
bool AssetDatabase::ReadRecordInto(const reflect::TypeInfo& type, void* record, std::string_view json,
                                   std::vector<LoadError>* errors, std::string_view label) {
  std::vector<LoadError> local;
  std::vector<LoadError>& errs = errors ? *errors : local;
  size_t before = errs.size();
  {
    Loader loader(*this, errs);
    loader.ReadRecordInto(type, record, json, label);
    loader.Finish();
  }
  if (!errors) Report(errs, before);
  return errs.size() == before;
}

bool AssetDatabase::Add(std::string path, std::unique_ptr<Asset> asset) {
  std::string norm, why;
  // Refuses a null asset, a path that doesn't normalise and a path already in files_. The asset
  // was passed by value, so a refused one is destroyed on return.
  if (!asset || !assets_detail::NormalisePath(path, norm, why) || files_.count(norm)) return false;
  auto e = std::make_unique<FileEntry>();
  e->path = norm;
  e->kind = KindOfPath(norm);
  e->state = FileEntry::State::Complete;
  // Marked as committed because there is nothing left to load; without it Find would not return
  // the asset.
  e->committed = true;
  asset->SetPath(norm);
  asset->SetDatabase(this);
  if (asset->Name().empty()) asset->SetName(assets_detail::StemOf(norm));
  Asset* raw = asset.get();
  e->single = raw;
  e->owned.push_back(std::move(asset));
  files_.emplace(norm, std::move(e));
  order_.push_back(raw);
  // Called last, so an OnEnable that looks up its own path already finds the asset. `raw` is
  // needed because ownership has moved into the entry.
  raw->OnEnable();
  return true;
}

// Searches each loaded template in turn, so the cost grows with their number. An object with an id
// gives "path@id". The root node and its components fall back to the bare path, and a deeper
// object without an id gives "".
std::string AssetDatabase::PathOfTemplateObject(const Object* object) const {
  if (!object) return {};
  for (auto& [path, e] : files_) {
    // Scene files are skipped, since no other file can refer to one.
    if (e->kind != FileKind::Template || !e->single || !e->committed) continue;
    auto* t = static_cast<const Template*>(e->single);
    // Tried before the root tests, so a root that has an id is written with it.
    std::string_view id = t->IdOf(object);
    if (!id.empty()) return path + "@" + std::string(id);
    if (t->Root() == object) return path;
    // A component of the root: the path alone names it (a component field takes the root's component).
    if (auto* c = dynamic_cast<const Component*>(object); c && c->GetNode() == t->Root()) return path;
  }
  return {};
}

}  // namespace engine
