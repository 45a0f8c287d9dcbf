#include "engine/core/object.h"

#include <vector>

#include "engine/core/assert.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

struct SlotTable {
  std::vector<Slot> slots{1};  // slot 0 is the null id
  uint32_t freeHead = 0;
  size_t live = 0;

  ObjectId Acquire(Object* object) {
    uint32_t index;
    if (freeHead != 0) {
      index = freeHead;
      freeHead = slots[index].nextFree;
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.emplace_back();
    }
    slots[index].object = object;
    ++live;
    return {index, slots[index].generation};
  }

  void Release(ObjectId id) {
    Slot& slot = slots[id.index];
    RS_ASSERT(slot.generation == id.generation, "object released twice");
    slot.object = nullptr;
    ++slot.generation;
    slot.nextFree = freeHead;
    freeHead = id.index;
    --live;
  }
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Object::Object(std::string name) : id_(Table().Acquire(this)), name_(std::move(name)) {}

Object::~Object() { ReleaseId(); }

void Object::ReleaseId() {
  if (!alive_) return;
  alive_ = false;
  Table().Release(id_);
}

Object* Object::Find(ObjectId id) {
  auto& slots = Table().slots;
  if (id.index == 0 || id.index >= slots.size()) return nullptr;
  const Slot& slot = slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
