#include "engine/reflect/engine_types.h"

#include "engine/reflect/builder.h"

namespace engine::reflect {

void RegisterSceneTypes(Registry& r) {
  Add<Component>(r, "Component");
  // Nodes are written in their own shape by the data files; registering them lets
  // persistent calls target a node (SetActive is the usual one).
  TypeInfo& node = Add<Node>(r, "Node");
  node.category = Category::Object;
  node.createObject = nullptr;
  if (node.methods.empty()) {
    TypeBuilder<Node> b(node);
    b.Method<&Node::SetActive>("SetActive").Method<&Node::SetTag>("SetTag");
  }
}

}  // namespace engine::reflect
