#pragma once
// Base of every data and event asset: the key its value and subscribers live under.

#include <string>

#include "engine/core/asset.h"
#include "engine/reflect/fwd.h"
#include "game/foundation/databank/bank.h"

namespace Data {

class ReferenceBase : public engine::Asset {
 public:
  // True: assets of the same name (and value type) share one value; false: this asset alone.
  bool UseNameAsKey = true;

  // The asset's name, or the asset itself when UseNameAsKey is false.
  KeyView Key() const { return UseNameAsKey ? KeyView{Name(), 0} : KeyView{Name(), Id().Packed()}; }
  // Event subscriptions always go by name.
  KeyView NameKey() const { return {Name(), 0}; }
  const std::string& KeyName() const { return Name(); }

  static void Reflect(engine::reflect::TypeBuilder<ReferenceBase>& t);

 protected:
  // Cached channel lookups stay valid while the name, the key mode and the bank do.
  struct CacheStamp {
    uint64_t serial = 0;
    uint32_t nameVersion = 0;
    bool useName = true;
    bool Matches(const ReferenceBase& r) const {
      return serial == Bank::Current().Serial() && nameVersion == r.NameVersion() && useName == r.UseNameAsKey;
    }
    void Take(const ReferenceBase& r) {
      serial = Bank::Current().Serial();
      nameVersion = r.NameVersion();
      useName = r.UseNameAsKey;
    }
  };
  // A channel looked up once through `find` and kept while the stamp holds: raising or
  // writing hashes nothing.
  template <class C>
  class CachedChannel {
   public:
    template <class Find>
    C& Get(const ReferenceBase& owner, Find find) const {
      if (!_channel || !_stamp.Matches(owner)) {
        _channel = &find();
        _stamp.Take(owner);
      }
      return *_channel;
    }

   private:
    mutable C* _channel = nullptr;
    mutable CacheStamp _stamp;
  };
};

}  // namespace Data
