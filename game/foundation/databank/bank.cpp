#include "game/foundation/databank/bank.h"

#include <fmt/core.h>

#include "game/foundation/databank/boxed_value.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Data {

namespace detail {

uint64_t g_epoch = 1;

namespace {
std::vector<void (*)()>& Clearers() {
  static std::vector<void (*)()> clearers;
  return clearers;
}
}  // namespace

void RegisterClearer(void (*clear)()) { Clearers().push_back(clear); }

EventChannelTable& EventChannelTable::Get() {
  static EventChannelTable* table = [] {
    RegisterClearer([] { Get().map_.clear(); });
    return new EventChannelTable();
  }();
  return *table;
}

EventChannel* EventChannelTable::Find(KeyView key) {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : it->second.get();
}

EventChannel& EventChannelTable::Obtain(KeyView key) {
  auto it = map_.find(key);
  if (it != map_.end()) return *it->second;
  auto& slot = map_[Key{std::string(key.name), key.identity}];
  slot = std::make_unique<EventChannel>();
  return *slot;
}

}  // namespace detail

void ClearRegistries() {
  for (auto clear : detail::Clearers()) clear();
  ++detail::g_epoch;
}

// --- text forms --------------------------------------------------------------

std::string ToText(bool v) { return v ? "True" : "False"; }
std::string ToText(int32_t v) { return std::to_string(v); }
std::string ToText(int64_t v) { return std::to_string(v); }
std::string ToText(float v) { return fmt::format("{}", v); }
std::string ToText(double v) { return fmt::format("{}", v); }
std::string ToText(const std::string& v) { return v; }
std::string ToText(engine::Vec2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
std::string ToText(engine::Vec3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }
std::string ToText(engine::Quat v) { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", v.x, v.y, v.z, v.w); }
std::string ToText(const engine::Object* o) { return o ? o->Name() : std::string("null"); }

// --- value assets ------------------------------------------------------------

void StringScriptableData::FromObject(engine::Object* o) { SetValue(o ? o->Name() : std::string()); }

std::string StringScriptableData::Format(const std::string& format) const {
  const std::string value = Value();
  std::string out;
  out.reserve(format.size() + value.size());
  for (size_t i = 0; i < format.size();) {
    if (format.compare(i, 3, "{0}") == 0) {
      out += value;
      i += 3;
    } else {
      out += format[i++];
    }
  }
  return out;
}

void Vector2ScriptableData::Set(engine::Node* node) {
  if (!node) return;
  engine::Vec3 p = node->Position();
  SetValue({p.x, p.y});
}

void Vector3ScriptableData::Set(engine::Node* node) {
  if (node) SetValue(node->Position());
}

void Blackboard::LoadData() {
  for (ScriptableData<>* d : dataKeys)
    if (d) d->Load();
}

// --- listeners -----------------------------------------------------------------

void RawScriptableDataListener::OnEnable() {
  if (!m_data) return;
  m_data->AddOnRawValueChange(RawCallback::Member<&RawScriptableDataListener::Changed>(this));
  BoxedValue v;
  if (raiseOnEnable && m_data->TryGetRawValue(v)) Changed(v);
}
void RawScriptableDataListener::OnDisable() {
  if (m_data) m_data->RemoveOnRawValueChange(RawCallback::Member<&RawScriptableDataListener::Changed>(this));
}
void RawScriptableDataListener::OnDestroy() { OnDisable(); }

void ScriptableEventListener::OnEnable() {
  if (m_event) m_event->AddOnInvoked<&ScriptableEventListener::Raised>(this);
}
void ScriptableEventListener::OnDisable() {
  if (m_event) m_event->RemoveOnInvoked<&ScriptableEventListener::Raised>(this);
}
void ScriptableEventListener::OnDestroy() { OnDisable(); }
void ScriptableEventListener::Raised() {
  if (IsAlive()) OnInvoked.Invoke();
}

void RawScriptableEventListener::OnEnable() {
  if (m_event) m_event->AddOnRawInvoked(BaseScriptableEvent::RawCallback::Member<&RawScriptableEventListener::Raised>(this));
}
void RawScriptableEventListener::OnDisable() {
  if (m_event) m_event->RemoveOnRawInvoked(BaseScriptableEvent::RawCallback::Member<&RawScriptableEventListener::Raised>(this));
}
void RawScriptableEventListener::OnDestroy() { OnDisable(); }

}  // namespace Data
