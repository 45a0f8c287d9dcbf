#pragma once
// Engine objects and the weak handles that reach them.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Index starts at one so that a zeroed id can stand for "no object".
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const ObjectId&) const = default;
  uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
};

class Object;

namespace detail {
// The slot table behind every handle, visible here so that resolving a handle inlines.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
struct ObjectTable {
  ObjectSlot* slots = nullptr;
  uint32_t size = 0;
};
extern ObjectTable g_objects;
}  // namespace detail

// Base of nodes, components, scenes and assets: an id in the process-wide
// slot table and a name. Once released, every handle to it reads as null.
class Object {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) {
    name_ = std::move(name);
    ++nameVersion_;
  }
  // Changes with every SetName, so a cache keyed by the name can tell without comparing it.
  uint32_t NameVersion() const { return nameVersion_; }
  // False once the object has been released (destroyed, or about to be deleted).
  bool IsAlive() const { return alive_; }

  // Resolves an id; null if that object is gone.
  static Object* Find(ObjectId id) {
    const detail::ObjectTable& t = detail::g_objects;
    if (id.index == 0 || id.index >= t.size) return nullptr;
    const detail::ObjectSlot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  // Number of live objects in the process; for leak checks in tests.
  static size_t LiveCount();

 protected:
  // Invalidates every handle now, before the destructor runs, so destruction
  // hooks of other objects cannot reach a half-destroyed object.
  void ReleaseId();

 private:
  ObjectId id_;
  bool alive_ = true;
  std::string name_;
  uint32_t nameVersion_ = 0;
};

// A weak reference: reads as null once its object is released.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

  T* Get() const { return id_ ? static_cast<T*>(Object::Find(id_)) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return id_; }
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  void Reset() { id_ = {}; }

 private:
  ObjectId id_;
};

}  // namespace engine
