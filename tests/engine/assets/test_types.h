/*
 * Gives the asset tests something to load, copy and call. Each registered struct or class
 * describes itself in a static Reflect, and RegisterTestTypes hands these descriptions to the
 * registry, which must happen before content naming the types is loaded. Probe and Bank carry the
 * data fields and callable methods, Noisy and Copier misbehave on purpose as they enable or wake,
 * and TempContent supplies the folder that the JSON is written to.
 */
#pragma once
// Types registered for the asset tests: one field of every kind, a polymorphic
// record family, an asset and two components.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/curve.h"
#include "engine/reflect/builder.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/event.h"
#include "engine/scene/component.h"

namespace assets_test {

using namespace engine;

// The values have a gap, so the number behind a name is not its position in the list. Content uses
// the names given in RegisterTestTypes.
enum class Mood : uint8_t { Calm = 0, Angry = 3 };

// A plain value: Probe holds it directly and in a vector, with no pointer or type name involved.
struct Shake {
  float strength = 1;
  int32_t count = 2;
  static void Reflect(reflect::TypeBuilder<Shake>& t) {
    t.Field<&Shake::strength>("strength").Field<&Shake::count>("count");
  }
};

// Base of the records held through unique_ptr. The "type" in the data picks the derived one, so an
// owner can hold a LoudBehaviour or a QuietBehaviour in the same field.
struct Behaviour : reflect::Record {
  int32_t weight = 0;
  static void Reflect(reflect::TypeBuilder<Behaviour>& t) { t.Field<&Behaviour::weight>("weight"); }
};
struct LoudBehaviour : Behaviour {
  float volume = 0;
  static void Reflect(reflect::TypeBuilder<LoudBehaviour>& t) {
    // Base adds the inherited fields, so "weight" can be set on the derived record too.
    t.Base<Behaviour>().Field<&LoudBehaviour::volume>("volume");
  }
};
struct QuietBehaviour : Behaviour {
  std::string whisper;
  static void Reflect(reflect::TypeBuilder<QuietBehaviour>& t) {
    t.Base<Behaviour>().Field<&QuietBehaviour::whisper>("whisper");
  }
};

class Bank : public Asset {
 public:
  int32_t value = 0;
  std::string label;
  // Raw pointers to other banks are references, not ownership; the records below are owned through
  // unique_ptr.
  Bank* other = nullptr;
  std::vector<Bank*> list;
  std::unique_ptr<Behaviour> init;
  std::vector<std::unique_ptr<Behaviour>> behaviours;
  Event<> onRaise;
  // Not registered as a field: it counts the OnEnable calls on this object and cannot be set from
  // data.
  int enabledCount = 0;
  // One log shared by all banks in the process. Nothing here clears it, so a test that reads it
  // has to allow for entries left by earlier ones.
  static std::vector<std::string>& EnableLog() {
    static std::vector<std::string> log;
    return log;
  }
  void OnEnable() override {
    ++enabledCount;
    EnableLog().push_back(Name());
  }
  void Add(int32_t n) { value += n; }
  // Lets an event call an asset that then invokes its own event, so that calls can be chained
  // through data.
  void Raise() { onRaise.Invoke(); }
  static void Reflect(reflect::TypeBuilder<Bank>& t) {
    t.Field<&Bank::value>("value")
        .Field<&Bank::label>("label")
        .Field<&Bank::other>("other")
        .Field<&Bank::list>("list")
        .Field<&Bank::init>("init")
        .Field<&Bank::behaviours>("behaviours")
        .Field<&Bank::onRaise>("onRaise")
        .Method<&Bank::Add>("Add")
        .Method<&Bank::Raise>("Raise");
  }
};

// A second component, so component references can be checked by type.
class Marker : public Component {
 public:
  int32_t id = 0;
  // Stored as "markerId" because "id" in a component's data already names the component for
  // references.
  static void Reflect(reflect::TypeBuilder<Marker>& t) { t.Base<Component>().Field<&Marker::id>("markerId"); }
};

class Probe : public Component {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 0;
  std::string text;
  Mood mood = Mood::Calm;
  Vec2 v2{0};
  Vec3 v3{0};
  Quat rot{1, 0, 0, 0};
  Color colour{1, 1, 1, 1};
  Rect rect;
  Curve curve;
  std::vector<int32_t> numbers;
  std::vector<Shake> shakes;
  Shake shake;
  Bank* bank = nullptr;
  std::vector<Bank*> banks;
  // Handles refer to scene objects without owning them; assets such as bank above are held by raw
  // pointer.
  Handle<Node> node;
  Handle<Probe> peer;
  std::vector<Handle<Probe>> peers;
  std::unique_ptr<Behaviour> behaviour;
  std::vector<std::unique_ptr<Behaviour>> behaviours;
  Event<int32_t> onCount;
  Event<> onPing;
  // Starts with one item because an empty list would break the limit of 1 to 3 set in Reflect.
  // lives starts at 1 for the same reason.
  std::vector<int32_t> few{1};  // 1 to 3 items
  float share = 0;              // 0..1
  int32_t lives = 1;            // at least 1
  Template* marked = nullptr;   // a template whose root holds a Marker

  // This and the next three members record what the methods below were called with. They are not
  // registered as fields, so a value found in them came from a call and not from content.
  int32_t total = 0;
  int pings = 0;
  std::string lastText;
  Probe* lastProbe = nullptr;
  // Shared by all probes in the process and not cleared here. Entries are node names in the order
  // the probes woke.
  static std::vector<std::string>& AwakeLog() {
    static std::vector<std::string> log;
    return log;
  }
  void Awake() override { AwakeLog().push_back(GetNode()->Name()); }
  void Add(int32_t n) { total += n; }
  void Ping() { ++pings; }
  void SetText(std::string s) { lastText = std::move(s); }
  void Touch(Probe* p) { lastProbe = p; }
  // Range, Count and Holds apply to the field registered just before them, so a field inserted
  // between a field and its limit would take that limit over. The infinite upper bound on "lives"
  // leaves only the minimum of 1. The methods at the end can be named as targets by event calls in
  // data.
  static void Reflect(reflect::TypeBuilder<Probe>& t) {
    t.Base<Component>()
        .Field<&Probe::flag>("flag")
        .Field<&Probe::count>("count")
        .Range(-1000, 1000000)
        .Field<&Probe::speed>("speed")
        .Range(0, 1e6)
        .Field<&Probe::text>("text")
        .Field<&Probe::mood>("mood")
        .Field<&Probe::v2>("v2")
        .Field<&Probe::v3>("v3")
        .Field<&Probe::rot>("rot")
        .Field<&Probe::colour>("colour")
        .Field<&Probe::rect>("rect")
        .Field<&Probe::curve>("curve")
        .Field<&Probe::numbers>("numbers")
        .Field<&Probe::shakes>("shakes")
        .Field<&Probe::shake>("shake")
        .Field<&Probe::bank>("bank")
        .Field<&Probe::banks>("banks")
        .Field<&Probe::node>("node")
        .Field<&Probe::peer>("peer")
        .Field<&Probe::peers>("peers")
        .Field<&Probe::behaviour>("behaviour")
        .Field<&Probe::behaviours>("behaviours")
        .Field<&Probe::onCount>("onCount")
        .Field<&Probe::onPing>("onPing")
        .Field<&Probe::few>("few")
        .Count(1, 3)
        .Field<&Probe::share>("share")
        .Range(0, 1)
        .Field<&Probe::lives>("lives")
        .Range(1, std::numeric_limits<double>::infinity())
        .Field<&Probe::marked>("marked")
        .Holds<Marker>()
        .Method<&Probe::Add>("Add")
        .Method<&Probe::Ping>("Ping")
        .Method<&Probe::SetText>("SetText")
        .Method<&Probe::Touch>("Touch");
  }
};

// An asset that logs what is wrong with it as it enables, as some engine assets do
// (a clip with keys out of order): the validator must count it.
class Noisy : public Asset {
 public:
  int32_t level = 0;  // 1 logs a warning, 2 an error
  // Level 0, the default, logs nothing, so such an asset loads without a message.
  void OnEnable() override {
    if (level == 1) log::Warn("Noisy '{}': a warning about its content", Name());
    if (level == 2) log::Error("Noisy '{}': an error about its content", Name());
  }
  static void Reflect(reflect::TypeBuilder<Noisy>& t) { t.Field<&Noisy::level>("level").Range(0, 2); }
};

// Copies a template under its node as it wakes, as a pool fills itself: pointed at
// its own template, it would copy itself without end.
class Copier : public Component {
 public:
  Template* copies = nullptr;
  int32_t count = 1;
  // With a template that holds a Copier, each copy wakes and copies again before the Instantiate
  // call here returns, so the calls nest. The loop ends at the first refused copy; without that,
  // each remaining round would be refused and logged as well.
  void Awake() override {
    if (!copies) return;
    InstantiateDef def;
    def.parent = GetNode();
    for (int32_t i = 0; i < count; ++i)
      if (!Instantiate(*copies, def)) break;
  }
  static void Reflect(reflect::TypeBuilder<Copier>& t) {
    t.Base<Component>().Field<&Copier::copies>("copies").Field<&Copier::count>("count").Range(0, 100);
  }
};

// A component whose type is never registered.
class Unregistered : public Component {};

// Runs several times in one process, from the fixtures' suite set-up and from the callbacks given
// to ValidateContent. The engine's scene types go in first, base records come before those derived
// from them, and Finalize closes the registration once all types are added.
inline void RegisterTestTypes() {
  auto& r = reflect::Registry::Get();
  reflect::RegisterSceneTypes(r);
  reflect::AddEnum<Mood>(r, "Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
  reflect::Add<Shake>(r, "Shake");
  reflect::Add<Behaviour>(r, "Behaviour");
  reflect::Add<LoudBehaviour>(r, "LoudBehaviour");
  reflect::Add<QuietBehaviour>(r, "QuietBehaviour");
  reflect::Add<Bank>(r, "Bank");
  reflect::Add<Noisy>(r, "Noisy");
  reflect::Add<Probe>(r, "Probe");
  reflect::Add<Marker>(r, "Marker");
  reflect::Add<Copier>(r, "Copier");
  r.Finalize();
}

// A content folder of its own under the system's temporary folder, removed at the end.
class TempContent {
 public:
  TempContent() {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for folders within one process. A folder left under the same name by an earlier run is
    // emptied first.
    root_ = std::filesystem::temp_directory_path() /
            ("rs_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempContent() {
    std::error_code ec;
    // The overload with an error code reports a failed removal instead of throwing, since an
    // exception leaving a destructor would end the program.
    std::filesystem::remove_all(root_, ec);
  }
  const std::filesystem::path& Root() const { return root_; }
  // Creates the folders on the way, so a path such as "data/bank.json" works in an empty root.
  // Binary mode keeps the text byte for byte.
  void Write(const std::string& path, const std::string& text) const {
    auto full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << text;
  }
  // "<folder>" makes a folder at `path`, "<link>target" a symbolic link to `target`
  // (relative to the link's folder), anything else a file of that text.
  void Make(const std::string& path, const std::string& what) const {
    auto full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    if (what == "<folder>") std::filesystem::create_directories(full);
    else if (what.rfind("<link>", 0) == 0) std::filesystem::create_symlink(what.substr(6), full);
    else Write(path, what);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace assets_test
