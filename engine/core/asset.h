#pragma once
// Base of every asset: data objects loaded from content files that live for the whole
// process (game parameters, data-bank values, materials, controllers). It sits in core,
// which every folder that derives an asset links.

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

class AssetDatabase;

class Asset : public Object {
 public:
  Asset() = default;
  // Content-relative path of the file, with "#name" for a sub-asset.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  // The database that holds the asset, whose content folder the files it names are
  // read from (a font's TrueType file, a sprite's picture); null for one made in code.
  AssetDatabase* Database() const { return database_; }
  void SetDatabase(AssetDatabase* db) { database_ = db; }

  // Where a field of this asset stands in its file, as an error begins:
  // "data/ui.json: /assets/Title/file" ("data/Font.json: /file" for a one-asset file).
  std::string FieldLocation(std::string_view field) const {
    if (path_.empty()) return (Name().empty() ? std::string("an asset") : Name()) + ": /" + std::string(field);
    size_t hash = path_.find('#');
    if (hash == std::string::npos) return path_ + ": /" + std::string(field);
    return path_.substr(0, hash) + ": /assets/" + path_.substr(hash + 1) + "/" + std::string(field);
  }

  // What is wrong with the asset beyond its fields' values, found as it enabled (a
  // file it names that cannot be used, a cycle it is part of), as a whole
  // "file: pointer: message" line the content check reports; empty when nothing is.
  const std::string& ContentProblem() const { return contentProblem_; }
  void SetContentProblem(std::string problem) { contentProblem_ = std::move(problem); }

  // Called once after the asset's fields are read from its file (and for
  // assets made in code, by whoever makes them).
  virtual void OnEnable() {}

 private:
  std::string path_;
  std::string contentProblem_;
  AssetDatabase* database_ = nullptr;
};

}  // namespace engine
