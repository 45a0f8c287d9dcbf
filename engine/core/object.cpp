/*
 * Gives each Object a slot index and a generation, through which handles look it up in g_objects.
 * A released slot goes onto a free list and is reused under a higher generation, so old ids stop
 * matching.
 */
#include "engine/core/object.h"

#include <vector>

#include "engine/core/assert.h"

namespace engine {

detail::ObjectTable detail::g_objects;

namespace {

using Slot = detail::ObjectSlot;

struct SlotTable {
  std::vector<Slot> slots;  // slot 0 is the null id
  SlotTable() {
    slots.emplace_back();
    detail::g_objects = {slots.data(), 1};
  }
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
      // Growing may move the slots, so the pointer that Find reads must be republished.
      detail::g_objects = {slots.data(), static_cast<uint32_t>(slots.size())};
    }
    slots[index].object = object;
    ++live;
    return {index, slots[index].generation};
  }

  void Release(ObjectId id) {
    Slot& slot = slots[id.index];
    RS_ASSERT(slot.generation == id.generation, "object released twice");
    slot.object = nullptr;
    // Id {5, 1} goes stale here; slot 5 is next handed out as {5, 2}.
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
  // A ReleaseId call made before destruction turns the destructor's own call into a no-op.
  if (!alive_) return;
  alive_ = false;
  Table().Release(id_);
}

size_t Object::LiveCount() { return Table().live; }

}  // namespace engine
