/*
 * Copies node subtrees and puts the copies into a scene in two stages. Cloner first builds the new
 * nodes and components and notes the original and copy of each in a CloneMap; CloneTrees then
 * copies the registered fields and sends references through that finished map. Place takes the
 * detached root, sets its pose if asked and hands it to a parent or a scene, where its hooks may
 * start further copies. A thread-local count of depth and copies, shared by the Place calls of one
 * thread, stops such nesting from running on.
 */
#include "engine/assets/instantiate.h"

#include "engine/assets/limits.h"

#include <fmt/core.h>

#include "engine/assets/internal.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include <unordered_map>

#include "engine/reflect/copy.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {
namespace assets_detail {
namespace {

struct Pair {
  const reflect::FlatLayout* layout;
  const Component* src;
  Component* dst;
};

// Per registered component type: its layout and where Component sits in it.
struct ComponentType {
  const reflect::TypeInfo* type = nullptr;
  const reflect::FlatLayout* layout = nullptr;
  std::ptrdiff_t objectToComponent = 0;
};

// Keyed by the dynamic type, as typeid looks through the reference. Returned pointers stay valid
// while the cache grows, because unordered_map does not move its elements on a rehash.
const ComponentType* ComponentTypeOf(const Component& c) {
  static std::unordered_map<const std::type_info*, ComponentType> cache;
  const std::type_info* key = &typeid(c);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.type ? &it->second : nullptr;
  ComponentType ct;
  ct.type = reflect::Registry::Get().TypeOf(c);
  if (ct.type && ct.type->createObject && ct.type->mostDerived) {
    auto& obj = const_cast<Component&>(c);
    ct.layout = &reflect::LayoutOf(*ct.type, obj);
    // Measured on a live object so that Build can step from the Object pointer createObject
    // returns to its Component part. If Object lay 8 bytes after Component, this would be -8.
    ct.objectToComponent = reinterpret_cast<char*>(&obj) - reinterpret_cast<char*>(static_cast<Object*>(&obj));
  } else {
    ct.type = nullptr;
  }
  // Types registered later get another chance: only successes are cached.
  if (!ct.type) return nullptr;
  return &cache.emplace(key, ct).first->second;
}

struct Cloner {
  CloneMap& map;
  std::vector<Pair> pairs;
  std::string* error;
  bool ok = true;

  // Builds the copy of `src` and attaches it under `parent` before filling it,
  // so attaching never walks a built subtree again.
  Node* Build(const Node& src, Node* parent, std::unique_ptr<Node>* rootOut) {
    auto owned = std::make_unique<Node>(src.Name());
    Node* n = owned.get();
    n->SetTag(src.Tag());
    n->SetLayer(src.Layer());
    n->SetLocalPosition(src.LocalPosition());
    n->SetLocalRotation(src.LocalRotation());
    n->SetLocalScale(src.LocalScale());
    if (!src.ActiveSelf()) n->SetActive(false);
    map.Insert(&src, n);
    if (parent) parent->AddChild(std::move(owned));
    else *rootOut = std::move(owned);
    for (auto& c : src.Components()) {
      // A skipped component gets no map entry, so references to it from copied fields keep
      // pointing at the original.
      if (!c->IsAlive() || c->IsDestroyPending()) continue;
      const ComponentType* ct = ComponentTypeOf(*c);
      const reflect::TypeInfo* type = ct ? ct->type : reflect::Registry::Get().TypeOf(*c);
      std::unique_ptr<Object> made = ct ? ct->type->createObject() : nullptr;
      // The created object's dynamic type is the type itself, so the cached offset applies.
      auto* comp =
          made ? reinterpret_cast<Component*>(reinterpret_cast<char*>(made.get()) + ct->objectToComponent) : nullptr;
      if (!comp) {
        if (ok && error)
          *error = type ? fmt::format("cannot copy the component '{}' on '{}': its type cannot be created", type->name,
                                      src.Name())
                        : fmt::format("cannot copy a component on '{}': its type ({}) is not registered", src.Name(),
                                      typeid(*c).name());
        ok = false;
        continue;
      }
      made.release();
      comp->SetEnabled(c->Enabled());
      n->Attach(std::unique_ptr<Component>(comp));
      map.Insert(c.get(), comp);
      pairs.push_back({ct->layout, c.get(), comp});
    }
    for (auto& child : src.Children())
      if (child->IsAlive() && !child->IsDestroyPending()) Build(*child, n, nullptr);
    return n;
  }
};

// Pointers without an entry come back unchanged, which keeps references to objects outside the
// copied trees. Null stays null, since Find has no copy for it.
Object* RemapThrough(Object* o, void* context) {
  Object* m = static_cast<const CloneMap*>(context)->Find(o);
  return m ? m : o;
}

}  // namespace

// Appends one root per entry of `roots`. On failure `out` is cut back to its former length, but
// `map` is not, and its entries then name destroyed copies.
bool CloneTrees(const Node* const* roots, size_t count, std::vector<std::unique_ptr<Node>>& out, CloneMap& map,
                std::string* error) {
  Cloner cloner{map, {}, error};
  size_t first = out.size();
  for (size_t i = 0; i < count; ++i) {
    std::unique_ptr<Node> root;
    cloner.Build(*roots[i], nullptr, &root);
    out.push_back(std::move(root));
  }
  if (!cloner.ok) {
    out.resize(first);
    return false;
  }
  // Runs after all roots are built, so a field may refer forward in its tree or into another root
  // and still find the copy.
  reflect::Remap remap{&RemapThrough, &map};
  for (auto& p : cloner.pairs) {
    auto self = [&](const Component* c) {
      return reinterpret_cast<char*>(const_cast<Object*>(static_cast<const Object*>(c))) + p.layout->objectToSelf;
    };
    reflect::CopyFields(*p.layout, self(p.dst), self(p.src), remap);
  }
  return true;
}

// Keeps the slot count a power of two, which the index mask needs, and at least twice `n`: for n =
// 20 it goes 16, 32, 64. It never shrinks the table.
void CloneMap::Reserve(size_t n) {
  size_t want = 16;
  while (want < n * 2) want <<= 1;
  if (want <= slots_.size()) return;
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(want, Slot{});
  size_ = 0;
  for (auto& s : old)
    if (s.from) Insert(s.from, s.to);
}

void CloneMap::Insert(const Object* from, Object* to) {
  // The table stays at most half full, so probing here and in Find always reaches a free slot. In
  // a fresh map the first insert makes 64 slots; the 33rd needs 66 and asks Reserve for 66
  // entries, giving 256. `from` must not be null, because null marks a free slot.
  if ((size_ + 1) * 2 > slots_.size()) Reserve(size_ + 1 > 32 ? (size_ + 1) * 2 : 32);
  size_t mask = slots_.size() - 1;
  for (size_t i = Hash(from) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.from == from) {
      s.to = to;
      return;
    }
    if (!s.from) {
      s = {from, to};
      ++size_;
      return;
    }
  }
}

}  // namespace assets_detail

namespace {

// Copies made while another copy's hooks run (a pool filling itself as it wakes):
// how deep they nest and how many the outermost copy has caused. A template whose
// pool copies that template again would otherwise recurse until the stack is gone.
struct Nesting {
  size_t depth = 0;
  size_t copies = 0;
};
thread_local Nesting t_nesting;

struct NestingScope {
  NestingScope() { ++t_nesting.depth; }
  ~NestingScope() {
    if (--t_nesting.depth == 0) t_nesting.copies = 0;
  }
};

// Owns the copy, so a refusal destroys it. With a depth limit of 16, calls enter at depths 0 to 15
// and the next one inside is refused.
Node* Place(std::unique_ptr<Node> copy, const InstantiateDef& def, std::string* error) {
  if (t_nesting.depth >= kMaxInstantiateDepth || t_nesting.copies >= kMaxNestedCopies) {
    std::string message = fmt::format(
        "'{}' is not copied: copies made inside copies go {} deep or past {} (a pool that copies its own template?)",
        copy->Name(), kMaxInstantiateDepth, kMaxNestedCopies);
    if (error) *error = message;
    else log::Error("{}", message);
    return nullptr;
  }
  if (t_nesting.depth > 0) ++t_nesting.copies;
  NestingScope scope;
  Scene* scene = def.scene;
  if (!def.parent && !scene) {
    Engine* e = Engine::Current();
    scene = e ? e->Scenes().ActiveScene() : nullptr;
  }
  if (!def.parent && !scene) {
    std::string message = fmt::format("cannot place the copy of '{}': no parent and no active scene", copy->Name());
    if (error) *error = message;
    else log::Error("{}", message);
    return nullptr;
  }
  if (def.placeInWorld) {
    // Placed before attaching, so creation hooks already see the final pose.
    if (def.parent) {
      copy->SetLocalPosition(def.parent->InverseTransformPoint(def.position));
      // World rotation is parent times local, so the parent's inverse goes on the left: parent and
      // goal both turned 90 degrees about Y give the identity. The local scale stays as copied.
      copy->SetLocalRotation(glm::inverse(def.parent->Rotation()) * def.rotation);
    } else {
      copy->SetLocalPosition(def.position);
      copy->SetLocalRotation(def.rotation);
    }
  }
  if (def.parent) return def.parent->AddChild(std::move(copy));
  return scene->AddRoot(std::move(copy));
}

}  // namespace

std::unique_ptr<Node> CloneDetached(const Node& original, std::string* error) {
  assets_detail::CloneMap map;
  std::vector<std::unique_ptr<Node>> out;
  const Node* root = &original;
  std::string e;
  if (!assets_detail::CloneTrees(&root, 1, out, map, &e)) {
    if (error) *error = e;
    else log::Error("{}", e);
    return nullptr;
  }
  return std::move(out.front());
}

Node* Instantiate(const Node& original, const InstantiateDef& def, std::string* error) {
  std::unique_ptr<Node> copy = CloneDetached(original, error);
  if (!copy) return nullptr;
  return Place(std::move(copy), def, error);
}

Node* Instantiate(const Template& tpl, const InstantiateDef& def, std::string* error) {
  if (!tpl.Root()) {
    if (error) *error = fmt::format("the template '{}' has no root node", tpl.Path());
    return nullptr;
  }
  return Instantiate(*tpl.Root(), def, error);
}

// Copies the component's whole node subtree, and calls CloneTrees itself rather than CloneDetached
// because it needs the map to find the new component.
Component* InstantiateComponent(const Component& original, const InstantiateDef& def, std::string* error) {
  const Node* node = original.GetNode();
  if (!node) {
    if (error) *error = "cannot copy a component that is on no node";
    return nullptr;
  }
  assets_detail::CloneMap map;
  std::vector<std::unique_ptr<Node>> out;
  std::string e;
  if (!assets_detail::CloneTrees(&node, 1, out, map, &e)) {
    if (error) *error = e;
    else log::Error("{}", e);
    return nullptr;
  }
  auto* copy = static_cast<Component*>(map.Find(&original));
  // Taken before Place, whose hooks may destroy the copy; the result is read back through the
  // handle instead of the raw pointer.
  Handle<Component> keep(copy);
  if (!Place(std::move(out.front()), def, error)) return nullptr;
  return keep.Get();
}

}  // namespace engine
