/*
 * Reports each place where content listens to a value or event that nothing writes or raises.
 * Check goes through the content references twice: the first pass collects the keys that
 * references can write, to which values with an initial value are added, and the second looks up
 * each listening reference in that set and then among the names declared in code. Both passes
 * build their keys with KeyOf, so assets that share a channel count as one. Names must be declared
 * before the check runs.
 */
#include "game/foundation/databank/wiring_checks.h"

#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/validate_wiring.h"
#include "engine/reflect/type.h"
#include "game/foundation/databank/scriptable_data.h"
#include "game/foundation/databank/scriptable_event.h"

namespace Data {
namespace {

std::map<std::string, std::function<bool(const std::string&)>>& CodeWriters() {
  static std::map<std::string, std::function<bool(const std::string&)>> writers;
  return writers;
}

bool EndsWith(const std::string& s, const char* suffix) {
  // The size test comes first: for a shorter string the subtraction would wrap around and compare
  // would throw.
  const std::string x(suffix);
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

// What shares a channel: values by name (or the asset itself) and value type, events by name.
struct BankKey {
  bool event = false;
  std::string name;
  std::string valueType;
  // Set only for a value that does not use its name as key, so two such assets with equal names
  // stay apart.
  const void* identity = nullptr;
  bool operator<(const BankKey& o) const {
    return std::tie(event, name, valueType, identity) < std::tie(o.event, o.name, o.valueType, o.identity);
  }
};

// Returns false and leaves key as it was when the asset is null or is neither a value nor an
// event.
bool KeyOf(engine::Asset* a, BankKey& key) {
  if (auto* d = dynamic_cast<ScriptableData<>*>(a)) {
    key = {false, d->Name(), d->GetValueType().name(), d->UseNameAsKey ? nullptr : d};
    return true;
  }
  if (auto* e = dynamic_cast<BaseScriptableEvent*>(a)) {
    // The value type stays empty, so events of one name share a key whatever their argument type.
    key = {true, e->Name(), "", nullptr};
    return true;
  }
  return false;
}

bool WrittenInCode(const std::string& name) { return !CodeWriterOf(name).empty(); }

void Check(const engine::ContentIndex& index, std::vector<engine::LoadError>& errors) {
  std::set<BankKey> written;
  for (const engine::ContentReference& r : index.references) {
    BankKey key;
    // Whatever does not count as listening counts as writing, fields of unstated access included.
    if (!Listens(r) && KeyOf(r.target, key)) written.insert(key);
  }
  // A value with an initial value is written when it loads.
  for (engine::Asset* a : index.db->Assets())
    if (auto* d = dynamic_cast<ScriptableData<>*>(a); d && d->HasInitialisation()) {
      BankKey key;
      KeyOf(d, key);
      written.insert(key);
    }
  for (const engine::ContentReference& r : index.references) {
    BankKey key;
    // Declared names are matched by name alone, so one declaration covers a value and an event
    // alike.
    if (!Listens(r) || !KeyOf(r.target, key) || written.count(key) || WrittenInCode(key.name)) continue;
    errors.push_back({r.file, r.pointer,
                      key.event ? "the event '" + key.name +
                                      "' is listened to here, but nothing raises it (no content refers "
                                      "to it otherwise, and the game raises no event of that name)"
                                : "the value '" + key.name +
                                      "' is listened to here, but nothing writes it (no content refers "
                                      "to it otherwise, it has no initial value, and the game writes "
                                      "no value of that name)"});
  }
}

}  // namespace

engine::reflect::Access AccessOf(const std::string& ownerType, const std::string& field) {
  using engine::reflect::Access;
  // A stated access wins over the name endings below; an unknown type or field falls through to
  // them.
  if (const engine::reflect::TypeInfo* t = engine::reflect::Registry::Get().Find(ownerType))
    if (const engine::reflect::FieldInfo* f = t->FindField(field); f && f->access != Access::Unstated) return f->access;
  // Not stated: listener components and transition conditions only read what they hold.
  if (EndsWith(ownerType, "Listener") || EndsWith(ownerType, "ConditionData")) return Access::Reads;
  return Access::Unstated;
}

bool Listens(const engine::ContentReference& r) {
  // A reference that names a method is never a listener, whatever access its field has.
  return r.method.empty() && AccessOf(r.ownerType, r.field) == engine::reflect::Access::Reads;
}

std::string CodeWriterOf(const std::string& name) {
  for (auto& [what, writes] : CodeWriters())
    if (writes(name)) return what;
  return {};
}

void DeclareWrittenInCode(const std::string& what, std::function<bool(const std::string& name)> writes) {
  // Declaring the same label again replaces its earlier test.
  CodeWriters()[what] = std::move(writes);
}

void AddWiringChecks() { engine::AddContentCheck("data bank wiring", Check); }

}  // namespace Data
