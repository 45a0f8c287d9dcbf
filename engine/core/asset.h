#pragma once
// Base of every asset: data objects loaded from content files that live for
// the whole process (game parameters, data-bank values, materials, controllers).

#include <string>

#include "engine/core/object.h"

namespace engine {

class Asset : public Object {
 public:
  Asset() = default;
  // Content-relative path of the file, with "#name" for a sub-asset.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }

  // Called once after the asset's fields are read from its file (and for
  // assets made in code, by whoever makes them).
  virtual void OnEnable() {}

 private:
  std::string path_;
};

}  // namespace engine
