#pragma once
// A template (or a scene file) as loaded: a detached prototype subtree that is
// never attached to a scene, so its components get no hooks. Instances are
// copies of it (see instantiate.h).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.h"
#include "engine/scene/node.h"

namespace engine {

class AssetDatabase;
namespace assets_detail {
class Loader;
struct TemplateAccess;
}  // namespace assets_detail

class Template final : public Asset {
 public:
  Template() = default;
  ~Template() override;

  // A template file has exactly one root; a scene file may have several.
  Node* Root() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  bool IsScene() const { return isScene_; }

  // The node or component with this local id ("muzzle", or "enemy1/gun" inside a
  // nested instance), or null.
  Object* FindById(std::string_view id) const;
  // The local id of a prototype object, or "" if it has none.
  std::string_view IdOf(const Object* object) const;
  // Every local id, for suggesting one near a misspelt reference.
  std::vector<std::string> Ids() const {
    std::vector<std::string> out;
    for (const auto& [id, object] : ids_) out.push_back(id);
    return out;
  }

 private:
  friend struct assets_detail::TemplateAccess;
  std::vector<std::unique_ptr<Node>> roots_;
  std::unordered_map<std::string, Object*> ids_;
  std::unordered_map<const Object*, std::string> idOf_;
  bool isScene_ = false;
};

}  // namespace engine
