#pragma once
// What the game keeps between runs, on the engine's stored settings: typed
// access by key, and bindings that make a data-bank value persistent.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/reflect/fwd.h"
#include "game/foundation/databank/accessors.h"
#include "game/foundation/databank/preprocessor.h"
#include "game/foundation/databank/scriptable_data.h"

namespace engine {
class SettingsStore;
}
namespace Data {

// Typed get and set of one value type, on boxed values.
struct GetSetDataBank {
  std::function<BoxedValue(const std::string& key, const BoxedValue& defaultValue)> Get;
  std::function<void(const std::string& key, const BoxedValue& value)> Set;
};

class SaveData {
 public:
  // The store used; null (the default) means the current engine's SettingsStore service.
  static void SetStore(engine::SettingsStore* store);
  static engine::SettingsStore* Store();

  // Every set writes through to the store at once.
  static void SetInt(std::string_view key, int32_t value);
  // A stored value of another type, or wider than 32 bits, is set aside by the store
  // ("<key>.quarantined-N", with a warning) and the default is returned.
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  // The same, and a value outside min..max (both included) is set aside too.
  static int32_t GetInt(std::string_view key, int32_t defaultValue, int32_t min, int32_t max);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  // Stored as the int 1 or 0; only a stored 1 reads as true.
  static void SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // Stored as decimal text, so every 64-bit value reads back exactly. A stored text
  // that is not a decimal number throws std::invalid_argument naming the key.
  static void SetLong(std::string_view key, int64_t value);
  static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);
  static bool HasKey(std::string_view key);
  static void Save();

  // Binds an accessor to the stored key of its own key (once per accessor).
  template <class T>
  static void RegisterSavedDataAccessor(DataAccessor<T>& accessor, T defaultValue);
  // Binds a value asset to the stored key of its name (once per asset).
  template <class T>
  static void RegisterSavedDataBank(ScriptableData<T>& asset, T defaultValue);
  // Binds a value asset to the stored key `name`; no duplicate check.
  template <class T>
  static void RegisterSavedDataBank(ScriptableData<T>& asset, const std::string& name, T defaultValue);
  // Binds an enumeration value asset to the stored key of its name, stored as an int.
  template <class E>
  static void RegisterSavedDataBankEnum(ScriptableData<E>& asset, E defaultValue);

  // The start-up hook: both registration lists are cleared, and their bindings
  // undone, so each run binds afresh.
  static void OnStartup();

  static const std::vector<const void*>& RegisteredDataAccessors();
  static const std::vector<const ScriptableData<>*>& RegisteredScriptableData();

 private:
  // One binding: the stored key and the typed entry it writes through; the
  // subscription writes through it, and ends with it.
  struct Binding : engine::Object {
    std::string key;
    GetSetDataBank* entry = nullptr;
    Subscription subscription;
    void OnRaw(const BoxedValue& v) { entry->Set(key, v); }
    template <class T>
    void OnTyped(const T& v) {
      entry->Set(key, BoxedValue::Box(v));
    }
  };

  static GetSetDataBank& EntryFor(const std::type_info& type);  // std::out_of_range when there is none
  static bool HasEntry(const std::type_info& type);
  static void AddEntry(const std::type_info& type, GetSetDataBank entry);
  static Binding& AddBinding(const std::string& key, GetSetDataBank& entry);
  static bool IsAccessorRegistered(const void* accessor);
  static bool IsAssetRegistered(const ScriptableData<>* asset);
  static void RecordAccessor(const void* accessor);
  static void RecordAsset(const ScriptableData<>* asset);
  template <class T>
  static void Bind(ScriptableData<T>& asset, const std::string& key, T defaultValue);

  template <class T>
  static T Unbox(const BoxedValue& b, const T& fallback) {
    const T* v = b.As<T>();
    return v ? *v : fallback;
  }
};

template <class T>
void SaveData::RegisterSavedDataAccessor(DataAccessor<T>& accessor, T defaultValue) {
  if (IsAccessorRegistered(&accessor)) return;
  GetSetDataBank& entry = EntryFor(typeid(T));
  const std::string key = accessor.DataKey();
  Binding& b = AddBinding(key, entry);
  auto cb = Callback<const T&>::template Member<&Binding::template OnTyped<T>>(&b);
  // By key, not by accessor: the accessor may be gone when the binding ends.
  b.subscription = accessor.SubscribeOnValueChange(cb);
  accessor.SetValue(Unbox<T>(entry.Get(key, BoxedValue::Box(defaultValue)), defaultValue));
  RecordAccessor(&accessor);
}

template <class T>
void SaveData::Bind(ScriptableData<T>& asset, const std::string& key, T defaultValue) {
  GetSetDataBank& entry = EntryFor(typeid(T));
  Binding& b = AddBinding(key, entry);
  auto cb = RawCallback::Member<&Binding::OnRaw>(&b);
  b.subscription = asset.SubscribeOnRawValueChange(cb);
  // A stored value that differs is written back at once by the subscription above.
  asset.SetValue(Unbox<T>(entry.Get(key, BoxedValue::Box(defaultValue)), defaultValue));
}

template <class T>
void SaveData::RegisterSavedDataBank(ScriptableData<T>& asset, T defaultValue) {
  if (IsAssetRegistered(&asset)) return;
  Bind(asset, asset.Name(), std::move(defaultValue));
  RecordAsset(&asset);
}

template <class T>
void SaveData::RegisterSavedDataBank(ScriptableData<T>& asset, const std::string& name, T defaultValue) {
  Bind(asset, name, std::move(defaultValue));
}

template <class E>
void SaveData::RegisterSavedDataBankEnum(ScriptableData<E>& asset, E defaultValue) {
  static_assert(std::is_enum_v<E>);
  if (!HasEntry(typeid(E))) {
    // The int entry, seen through the enumeration.
    AddEntry(typeid(E),
             GetSetDataBank{[](const std::string& key, const BoxedValue& def) {
                              const E* d = def.As<E>();
                              return BoxedValue::Box(static_cast<E>(GetInt(key, d ? static_cast<int32_t>(*d) : 0)));
                            },
                            [](const std::string& key, const BoxedValue& v) {
                              if (const E* e = v.As<E>()) SetInt(key, static_cast<int32_t>(*e));
                            }});
  }
  Bind(asset, asset.Name(), defaultValue);
}

// Saves each written int under `key` and passes it on unchanged.
class SaveIntDataToSettings : public DataPreprocessor<int32_t> {
 public:
  std::string key;
  int32_t OnValueChange(int32_t newValue) override;
  static void Reflect(engine::reflect::TypeBuilder<SaveIntDataToSettings>& t);
};

class SaveStringDataToSettings : public DataPreprocessor<std::string> {
 public:
  std::string key;
  std::string OnValueChange(std::string newValue) override;
  static void Reflect(engine::reflect::TypeBuilder<SaveStringDataToSettings>& t);
};

// The int stored under `key`, or m_initialValue when the key was never stored. A
// stored value outside min..max (a level counter past the levels there are) is set
// aside and m_initialValue used.
class LoadIntFromSettings : public IntInitialisation {
 public:
  std::string key;
  int32_t min = INT32_MIN;
  int32_t max = INT32_MAX;
  int32_t GetInitialValue() override;
  static void Reflect(engine::reflect::TypeBuilder<LoadIntFromSettings>& t);
};

class LoadStringFromSettings : public StringInitialisation {
 public:
  std::string key;
  std::string GetInitialValue() override;
  static void Reflect(engine::reflect::TypeBuilder<LoadStringFromSettings>& t);
};

void RegisterSaveTypes(engine::reflect::Registry& registry);

}  // namespace Data
