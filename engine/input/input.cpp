/*
 * Queues injected touches and keys and turns them into one stable picture per frame. The inject
 * calls only append to a queue and tell the observer; a hook in Phase::Input runs BeginFrame,
 * which ages the last frame's state and then replays the touch queue and the key queue. Events
 * injected after that wait for the next Phase::Input. FreeFingerId and CancelAllTouches must know
 * what is down right now, so they lay the pending queue over the touch list.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// keys_ has Key::Count entries, so a key's value is its index. The hook passes unscaled time,
// which keeps Touch::deltaTime in real seconds when game time is scaled.
Input::Input(Engine& engine) : engine_(engine), keys_(static_cast<size_t>(Key::Count)) {
  hook_ = engine_.AddPhaseHook(
      Phase::Input, 0, [this](float) { BeginFrame(engine_.GetTime().unscaledDeltaTime); }, "touches and keys");
}

// The hook's lambda holds `this`, so it must go before the object does.
Input::~Input() { engine_.RemovePhaseHook(hook_); }

void Input::InjectTouch(int fingerId, TouchPhase phase, Vec2 screenPosition) {
  queue_.push_back({fingerId, phase, screenPosition});
  if (observer_) observer_({queue_.back(), Key::None, false});
}

void Input::InjectKey(Key key, bool down) {
  // BeginFrame indexes keys_ without a check and relies on this one.
  if (key <= Key::None || key >= Key::Count) return;
  keyQueue_.emplace_back(key, down);
  if (observer_) observer_({{}, key, down});
}

void Input::CancelAllTouches() {
  // Touches still open once the queue is applied are the ones to cancel.
  std::vector<std::pair<int, Vec2>> open;
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) open.emplace_back(t.fingerId, t.position);
  // Replays pending events over the open touches: a finger at (10, 10) with a queued move to (20,
  // 20) is canceled at (20, 20), and one with a queued end is not canceled again.
  for (const TouchEvent& e : queue_) {
    auto it = std::find_if(open.begin(), open.end(), [&](auto& p) { return p.first == e.fingerId; });
    bool ends = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    if (it != open.end()) {
      if (ends) open.erase(it);
      else it->second = e.position;
    } else if (!ends) {
      open.emplace_back(e.fingerId, e.position);
    }
  }
  for (auto& [id, pos] : open) InjectTouch(id, TouchPhase::Canceled, pos);
}

// The pointer leads into touches_, so it is good only until the next BeginFrame.
const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

bool Input::GetKey(Key key) const { return key > Key::None && key < Key::Count && keys_[size_t(key)].held; }
bool Input::GetKeyDown(Key key) const { return key > Key::None && key < Key::Count && keys_[size_t(key)].down; }
bool Input::GetKeyUp(Key key) const { return key > Key::None && key < Key::Count && keys_[size_t(key)].up; }

// With id 0 held and a Began queued for id 1, the answer is 2.
int Input::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const Touch& t : touches_)
      if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) used = true;
    // A queued event decides: the last one for this id tells whether it is still down.
    for (const TouchEvent& e : queue_)
      if (e.fingerId == id) used = e.phase != TouchPhase::Ended && e.phase != TouchPhase::Canceled;
    if (!used) return id;
  }
}

void Input::BeginFrame(float realDeltaTime) {
  // Touches that ended last frame are gone; the others stand still until an event says otherwise.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
    t.deltaTime += realDeltaTime;
  }
  for (KeyState& k : keys_) k.down = k.up = false;

  frameEvents_.clear();
  // Takes the queue out whole; clear() then makes the moved-from vector surely empty.
  auto queue = std::move(queue_);
  queue_.clear();
  for (const TouchEvent& e : queue) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    bool open = it != touches_.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled;
    switch (e.phase) {
      case TouchPhase::Began: {
        if (open) {
          log::Warn("touch {} began while it was down; the old touch is canceled", e.fingerId);
          frameEvents_.push_back({e.fingerId, TouchPhase::Canceled, it->position});
        }
        // Also drops an entry that ended earlier in this same frame, so a finger id has one entry
        // at most.
        if (it != touches_.end()) touches_.erase(it);
        Touch t;
        t.fingerId = e.fingerId;
        t.phase = TouchPhase::Began;
        t.position = t.startPosition = e.position;
        touches_.push_back(t);
        frameEvents_.push_back(e);
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!open) continue;  // a move without a touch (a stray SDL event) means nothing
        if (e.position != it->position) {
          // Several moves in one frame add up: 10 to 13 to 18 gives a delta of 8. A touch that
          // began this frame stays Began, so readers don't miss its start.
          it->deltaPosition += e.position - it->position;
          it->position = e.position;
          it->deltaTime = 0;
          if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
          frameEvents_.push_back({e.fingerId, TouchPhase::Moved, e.position});
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (!open) continue;
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        it->phase = e.phase;
        frameEvents_.push_back(e);
        break;
    }
  }
  std::stable_sort(touches_.begin(), touches_.end(),
                   [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });

  for (auto [key, down] : keyQueue_) {
    KeyState& k = keys_[size_t(key)];
    // A press and release within one frame set both down and up, with held false at the end; a
    // repeated press of a held key sets neither.
    if (down && !k.held) k.down = true;
    if (!down && k.held) k.up = true;
    k.held = down;
  }
  keyQueue_.clear();
}

Input& GetInput(Engine& engine) {
  if (auto* s = engine.GetService<Input>()) return *s;
  return engine.AddService<Input>(engine);
}

}  // namespace engine
