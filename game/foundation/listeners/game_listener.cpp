/*
 * Keeps a per-engine list of listeners and calls a chosen operation on them. GameListener joins
 * the list in Awake and leaves it in OnDestroy through a Connection, whose ops call Remove. Notify
 * works on a copy, so the list may change during a pass.
 */
#include "game/foundation/listeners/game_listener.h"

#include "engine/reflect/builder.h"

namespace Game {

GameListeners& GameListeners::Of(engine::Engine& engine) {
  if (GameListeners* l = engine.GetService<GameListeners>()) return *l;
  return engine.AddService<GameListeners>();
}

void GameListeners::Register(IGameListener* listener) {
  if (!listener) return;
  for (auto& e : _entries)
    if (e.listener == listener) return;
  // Listeners that are not engine objects get an empty id; Notify cannot tell when they are gone,
  // so they must be removed before destruction.
  auto* object = dynamic_cast<engine::Object*>(listener);
  _entries.push_back({listener, object ? object->Id() : engine::ObjectId{}});
}

void GameListeners::Remove(IGameListener* listener) {
  for (size_t i = 0; i < _entries.size(); ++i)
    if (_entries[i].listener == listener) {
      _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void GameListeners::Notify(void (IGameListener::*operation)()) {
  // A pass inside a pass (a listener asking for a state change) gets its own copy.
  std::vector<Entry> nested;
  std::vector<Entry>& snapshot = _depth == 0 ? _snapshot : nested;
  snapshot.assign(_entries.begin(), _entries.end());
  ++_depth;
  // Lowers the depth again even when a listener throws.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{_depth};
  for (size_t i = 0; i < snapshot.size(); ++i) {
    const Entry e = snapshot[i];
    // An object destroyed earlier in this pass is still in the copy, so its id is looked up before
    // the pointer is used.
    if (e.owner && !engine::Object::Find(e.owner)) continue;
    (e.listener->*operation)();
  }
}

namespace {
constexpr engine::Connection::Ops kRegistrationOps{
    [](engine::Connection& c) { c.Source<GameListeners>()->Remove(static_cast<IGameListener*>(c.Target())); }};
}  // namespace

engine::Connection GameListeners::Connect(IGameListener* listener) {
  if (!listener) return {};
  Register(listener);
  return engine::Connection(kRegistrationOps, listener, 0, this);
}

void GameListener::Awake() { _registration = GameListeners::Of(GetEngine()).Connect(this); }

void GameListener::OnDestroy() { _registration.Reset(); }

void GameListener::Reflect(engine::reflect::TypeBuilder<GameListener>& t) { t.Base<engine::Component>(); }

}  // namespace Game
