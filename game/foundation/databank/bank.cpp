/*
 * Finds, caches and retires the banks behind the static providers, and holds the text forms, asset
 * helpers and listeners built on them. A lookup goes from the engine being run to its entry in the
 * live list; a bank is made only when there is none and the engine is not shutting down. Serials
 * tie subscriptions to a bank's present contents, so they must change whenever those contents are
 * dropped.
 */
#include "game/foundation/databank/bank.h"

#include <fmt/core.h>

#include "game/foundation/databank/boxed_value.h"
#include "game/foundation/databank/listeners.h"
#include "game/foundation/databank/scriptable_data.h"

namespace Data {

namespace detail {
// Slots count up from 0 in order of first use, so a type's number can differ between runs and must
// not be saved.
size_t NextTypeSlot() {
  static size_t next = 0;
  return next++;
}
}  // namespace detail

namespace {

uint64_t g_nextSerial = 1;

struct LiveBank {
  Bank* bank;
  engine::Engine* engine;
  uint64_t serial;
};
// A function-local static, so the list exists as soon as the first bank registers, even during
// static initialization.
std::vector<LiveBank>& LiveBanks() {
  static std::vector<LiveBank> banks;
  return banks;
}

// Listed with a null engine: LiveBankOf never returns it, but IsLive still finds its serial.
Bank& Detached() {
  static Bank* bank = new Bank(nullptr);  // lives for the process
  return *bank;
}

// The engine's bank if it has a live one (found without asking the engine, whose service
// table may still name a bank that is gone while the engine shuts down).
Bank* LiveBankOf(engine::Engine& engine) {
  for (const LiveBank& l : LiveBanks())
    if (l.engine == &engine) return l.bank;
  return nullptr;
}

}  // namespace

Bank::Bank(engine::Engine* engine) : _serial(g_nextSerial++), _events(std::make_unique<detail::EventChannelTable>()) {
  LiveBanks().push_back({this, engine, _serial});
  s_lastValid = false;
}

// The entry goes before the tables are destroyed, so a subscription ending from then on sees a
// dead serial and leaves the set alone.
Bank::~Bank() {
  std::erase_if(LiveBanks(), [this](const LiveBank& l) { return l.bank == this; });
  s_lastValid = false;
}

Bank& Bank::Of(engine::Engine& engine) {
  if (Bank* b = LiveBankOf(engine)) return *b;
  if (engine.IsShuttingDown()) return Detached();  // its bank went already: nothing written now is kept
  return engine.AddService<Bank>(&engine);
}

Bank& Bank::CurrentSlow() {
  engine::Engine* e = engine::Engine::Current();
  Bank& b = e ? Of(*e) : Detached();
  s_lastEngine = e;
  s_lastBank = &b;
  s_lastValid = true;
  return b;
}

// Does not refresh the cache, so a null answer is never remembered and a bank made later is found.
Bank* Bank::FindCurrent() {
  engine::Engine* e = engine::Engine::Current();
  if (s_lastValid && e == s_lastEngine) return s_lastBank;
  return e ? LiveBankOf(*e) : &Detached();
}

bool Bank::IsLive(uint64_t serial) {
  for (const LiveBank& l : LiveBanks())
    if (l.serial == serial) return true;
  return false;
}

// Replacing the tables frees the subscriber sets that older subscriptions point to. The new serial
// must reach the live list too, because IsLive reads it there: if serial 3 becomes 5, a
// subscription made under 3 ends without touching its freed set.
void Bank::Clear() {
  _tables.clear();
  _events = std::make_unique<detail::EventChannelTable>();
  _serial = g_nextSerial++;
  for (LiveBank& l : LiveBanks())
    if (l.bank == this) l.serial = _serial;
}

void ClearRegistries() { Bank::Current().Clear(); }

// --- text forms --------------------------------------------------------------

std::string ToText(bool v) { return v ? "True" : "False"; }
std::string ToText(int32_t v) { return std::to_string(v); }
std::string ToText(int64_t v) { return std::to_string(v); }
// Gives the shortest text that reads back as the same float: 0.1f becomes "0.1", where
// std::to_string would give "0.100000".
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
    // Replaces each "{0}" and copies other characters as they are: "Hi {0}!" with "Bo" gives "Hi
    // Bo!". The inserted value is not scanned again, so a "{0}" inside it stays.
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
  // Only x and y are kept: a node at (1, 2, 3) stores (1, 2).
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
  _subscription.Reset();
  _subscription = m_data->SubscribeOnRawValueChange(RawCallback::Member<&RawScriptableDataListener::Changed>(this));
  BoxedValue v;
  // Subscribing alone does not report the present value, so it is passed on here when asked for
  // and when there is one.
  if (raiseOnEnable && m_data->TryGetRawValue(v)) Changed(v);
}

void ScriptableEventListener::OnEnable() {
  // The old subscription must end first: the bank refuses a callback pair it still holds and
  // returns an empty subscription, and assigning that would then drop the old one too.
  _subscription.Reset();
  if (m_event) _subscription = m_event->SubscribeOnInvoked<&ScriptableEventListener::Raised>(this);
}
void ScriptableEventListener::Raised() {
  if (IsAlive()) OnInvoked.Invoke();
}

void RawScriptableEventListener::OnEnable() {
  _subscription.Reset();
  if (m_event)
    _subscription = m_event->SubscribeOnRawInvoked(
        BaseScriptableEvent::RawCallback::Member<&RawScriptableEventListener::Raised>(this));
}

}  // namespace Data
