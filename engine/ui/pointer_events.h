#pragma once
// Pointer events of the interface. A finger or the mouse pressing the screen
// goes to the top-most raycast target under it: down on press, up on release,
// click when released over what it pressed, and once it has moved `dragThreshold`
// pixels from where it pressed, begin-drag, drag (with the pixels moved since the
// previous pointer event) and end-drag. Each event goes to the nearest node, from
// the target upwards, that has a component handling it; a target without one
// still blocks what lies under it.

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Node;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0};  // screen pixels, origin bottom left
  Vec2 delta{0};     // pixels since the previous event of this pointer
  Vec2 pressPosition{0};
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  Handle<Node> pointerPress;           // what got the down event
  Handle<Node> rawPointerPress;        // what was hit on press
  Handle<Node> pointerDrag;            // what gets the drag events
  Handle<Node> pointerCurrentRaycast;  // what is under the pointer now
  // All events here come from a pointer (touch or mouse).
  bool IsPointer() const { return true; }
};

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine
