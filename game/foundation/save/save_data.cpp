/*
 * Moves typed values between the game and a settings store addressed by string keys. The getters
 * and setters reach the store through Store(); without one, reads give the caller's default and
 * writes do nothing. Bindings sit on top: a registration looks up the entry for its value type,
 * subscribes a binding to the value, then loads the stored value into it. OnStartup has to come
 * before a run's registrations, because it drops every earlier binding.
 */
#include "game/foundation/save/save_data.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/storage/settings_store.h"

namespace Data {

namespace {

// The saved-data state of one engine: its store override, its bindings and its entries.
struct SaveState : engine::EngineService {
  // Not owned. While set, it takes precedence over the engine's SettingsStore service.
  engine::SettingsStore* store = nullptr;
  // Set once the missing store has been reported, so the notice is logged once per state and not
  // on each access.
  bool warned = false;
  // Addresses serve as identity for the once-per-accessor check; being untyped, they let accessors
  // of different value types share one list.
  std::vector<const void*> accessors;
  std::vector<const ScriptableData<>*> assets;
  // Held by pointer so that a binding keeps its address when the vector grows: the subscription
  // callbacks refer to that address.
  std::vector<std::unique_ptr<engine::Object>> bindings;
  // Bindings keep raw pointers to these mapped values. They stay valid because an unordered_map
  // does not move its elements on rehash, and nothing here erases one.
  std::unordered_map<std::type_index, GetSetDataBank> entries;
};

SaveState& S() {
  engine::Engine* e = engine::Engine::Current();
  // While the engine shuts down, its state is used only if it already exists; otherwise the call
  // falls through to the static one instead of asking a closing engine for a service.
  if (e && (!e->IsShuttingDown() || e->GetService<SaveState>())) return e->Service<SaveState>();
  static SaveState none;  // no engine runs: code outside one keeps what it binds here
  return none;
}

// The three entries every run has, made at first use.
void EnsureBaseEntries() {
  auto& e = S().entries;
  // A non-empty map is taken as proof that the base entries are present. AddEntry therefore calls
  // this before inserting its own; otherwise int, float and bool would be skipped for good.
  if (!e.empty()) return;
  e[typeid(int32_t)] = {[](const std::string& k, const BoxedValue& d) {
                          const int32_t* v = d.As<int32_t>();
                          return BoxedValue::Box(SaveData::GetInt(k, v ? *v : 0));
                        },
                        [](const std::string& k, const BoxedValue& v) {
                          if (const int32_t* i = v.As<int32_t>()) SaveData::SetInt(k, *i);
                        }};
  e[typeid(float)] = {[](const std::string& k, const BoxedValue& d) {
                        const float* v = d.As<float>();
                        return BoxedValue::Box(SaveData::GetFloat(k, v ? *v : 0.f));
                      },
                      [](const std::string& k, const BoxedValue& v) {
                        if (const float* f = v.As<float>()) SaveData::SetFloat(k, *f);
                      }};
  e[typeid(bool)] = {[](const std::string& k, const BoxedValue& d) {
                       const bool* v = d.As<bool>();
                       return BoxedValue::Box(SaveData::GetBool(k, v ? *v : false));
                     },
                     [](const std::string& k, const BoxedValue& v) {
                       if (const bool* b = v.As<bool>()) SaveData::SetBool(k, *b);
                     }};
}

}  // namespace

void SaveData::SetStore(engine::SettingsStore* store) { S().store = store; }

engine::SettingsStore* SaveData::Store() {
  if (S().store) return S().store;
  engine::Engine* e = engine::Engine::Current();
  engine::SettingsStore* store = e ? e->GetService<engine::SettingsStore>() : nullptr;
  if (!store && !S().warned) {
    S().warned = true;
    // Tools and tests run without one; a run always has one (boot installs it).
    engine::log::Info("SaveData: no settings store is installed; saved values are neither read nor kept");
  }
  return store;
}

void SaveData::SetInt(std::string_view key, int32_t value) {
  if (auto* s = Store()) s->SetInt(key, value);
}
int32_t SaveData::GetInt(std::string_view key, int32_t defaultValue) {
  auto* s = Store();
  if (!s) return defaultValue;
  // Read as 64 bits so that an oversized number is noticed before narrowing: a stored 3000000000
  // exceeds INT32_MAX (2147483647), so it is set aside and the default returned.
  int64_t v = s->GetInt(key, defaultValue);
  // An int wider than the game's counters is not one it wrote: kept aside, not lost.
  if (v < INT32_MIN || v > INT32_MAX) {
    s->SetAside(key, fmt::format("holds {}, wider than the 32-bit value the game keeps", v));
    return defaultValue;
  }
  return static_cast<int32_t>(v);
}
// The bounds do not limit what a caller gets back as the default: with 0..9 and a stored 12, the
// 12 is set aside and defaultValue is returned as given, even if it lies outside 0..9.
int32_t SaveData::GetInt(std::string_view key, int32_t defaultValue, int32_t min, int32_t max) {
  int32_t v = GetInt(key, defaultValue);
  if (v >= min && v <= max) return v;
  if (auto* s = Store()) s->SetAside(key, fmt::format("holds {}, outside {}..{}", v, min, max));
  return defaultValue;
}
void SaveData::SetFloat(std::string_view key, float value) {
  if (auto* s = Store()) s->SetFloat(key, value);
}
float SaveData::GetFloat(std::string_view key, float defaultValue) {
  auto* s = Store();
  return s ? s->GetFloat(key, defaultValue) : defaultValue;
}
void SaveData::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }
// The default travels as 1 or 0 too, so a missing key gives it back unchanged.
bool SaveData::GetBool(std::string_view key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }
void SaveData::SetString(std::string_view key, std::string_view value) {
  if (auto* s = Store()) s->SetString(key, value);
}
std::string SaveData::GetString(std::string_view key, std::string_view defaultValue) {
  auto* s = Store();
  return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}
void SaveData::SetLong(std::string_view key, int64_t value) { SetString(key, std::to_string(value)); }
int64_t SaveData::GetLong(std::string_view key, int64_t defaultValue) {
  // The default goes through text as well, so a missing key parses back to exactly defaultValue
  // without a branch of its own.
  const std::string text = GetString(key, std::to_string(defaultValue));
  int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that does not fit, so the end check is what rejects
  // trailing text: "12x" parses as 12 but leaves end one short. Empty text and numbers beyond 64
  // bits fail through ec.
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("SaveData.GetLong: the value stored under '" + std::string(key) +
                                "' is not a decimal number: '" + text + "'");
  return v;
}
bool SaveData::HasKey(std::string_view key) {
  auto* s = Store();
  return s && s->HasKey(key);
}
void SaveData::Save() {
  if (auto* s = Store()) s->Save();
}

// The store override and the type entries stay in place. Emptying both lists lets the same
// accessors and assets pass the duplicate checks again.
void SaveData::OnStartup() {
  auto& s = S();
  s.bindings.clear();  // their subscriptions end with them
  s.accessors.clear();
  s.assets.clear();
}

const std::vector<const void*>& SaveData::RegisteredDataAccessors() { return S().accessors; }
const std::vector<const ScriptableData<>*>& SaveData::RegisteredScriptableData() { return S().assets; }

// int32_t, float and bool are there from the start, and RegisterSavedDataBankEnum adds
// enumerations; other types throw. Callers keep the address of the result in a binding, so it has
// to refer to the map's own element and not to a copy.
GetSetDataBank& SaveData::EntryFor(const std::type_info& type) {
  EnsureBaseEntries();
  auto it = S().entries.find(type);
  if (it == S().entries.end())
    throw std::out_of_range(std::string("SaveData: values of type ") + type.name() + " cannot be saved");
  return it->second;
}

bool SaveData::HasEntry(const std::type_info& type) {
  EnsureBaseEntries();
  return S().entries.count(type) > 0;
}

// An existing entry is overwritten in place, so bindings that already point at it use the new
// functions.
void SaveData::AddEntry(const std::type_info& type, GetSetDataBank entry) {
  EnsureBaseEntries();
  S().entries[type] = std::move(entry);
}

// The state owns the binding, and the returned reference holds until OnStartup clears the list.
// The entry is kept by address and must outlive the binding.
SaveData::Binding& SaveData::AddBinding(const std::string& key, GetSetDataBank& entry) {
  auto b = std::make_unique<Binding>();
  b->key = key;
  b->entry = &entry;
  Binding& ref = *b;
  S().bindings.push_back(std::move(b));
  return ref;
}

bool SaveData::IsAccessorRegistered(const void* a) {
  auto& v = S().accessors;
  return std::find(v.begin(), v.end(), a) != v.end();
}
bool SaveData::IsAssetRegistered(const ScriptableData<>* a) {
  auto& v = S().assets;
  return std::find(v.begin(), v.end(), a) != v.end();
}
void SaveData::RecordAccessor(const void* a) { S().accessors.push_back(a); }
void SaveData::RecordAsset(const ScriptableData<>* a) { S().assets.push_back(a); }

// --- plug-ins -----------------------------------------------------------------------------

int32_t SaveIntDataToSettings::OnValueChange(int32_t newValue) {
  SaveData::SetInt(key, newValue);
  return newValue;
}

std::string SaveStringDataToSettings::OnValueChange(std::string newValue) {
  SaveData::SetString(key, newValue);
  return newValue;
}

int32_t LoadIntFromSettings::GetInitialValue() {
  // HasKey is asked first so that a missing key yields m_initialValue directly. Going through
  // GetInt would put that initial value to the min..max test as if it had been stored.
  return SaveData::HasKey(key) ? SaveData::GetInt(key, m_initialValue, min, max) : m_initialValue;
}

std::string LoadStringFromSettings::GetInitialValue() {
  return SaveData::HasKey(key) ? SaveData::GetString(key, m_initialValue) : m_initialValue;
}

using engine::reflect::TypeBuilder;

void SaveIntDataToSettings::Reflect(TypeBuilder<SaveIntDataToSettings>& t) {
  t.Base<DataPreprocessor<int32_t>>().Field<&SaveIntDataToSettings::key>("key");
}
void SaveStringDataToSettings::Reflect(TypeBuilder<SaveStringDataToSettings>& t) {
  t.Base<DataPreprocessor<std::string>>().Field<&SaveStringDataToSettings::key>("key");
}
void LoadIntFromSettings::Reflect(TypeBuilder<LoadIntFromSettings>& t) {
  t.Base<IntInitialisation>()
      .Field<&LoadIntFromSettings::key>("key")
      .Field<&LoadIntFromSettings::min>("min")
      .AnyFinite()
      .Field<&LoadIntFromSettings::max>("max")
      .AnyFinite();
}
void LoadStringFromSettings::Reflect(TypeBuilder<LoadStringFromSettings>& t) {
  t.Base<StringInitialisation>().Field<&LoadStringFromSettings::key>("key");
}

void RegisterSaveTypes(engine::reflect::Registry& r) {
  engine::reflect::Add<SaveIntDataToSettings>(r, "SaveIntDataToSettings");
  engine::reflect::Add<SaveStringDataToSettings>(r, "SaveStringDataToSettings");
  engine::reflect::Add<LoadIntFromSettings>(r, "LoadIntFromSettings");
  engine::reflect::Add<LoadStringFromSettings>(r, "LoadStringFromSettings");
}

}  // namespace Data
