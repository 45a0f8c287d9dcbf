// Loading content files: the load transaction (files required, phase two, commit
// or roll back). The JSON document is in json_arena, reading values in reader,
// building objects in node_builder.
#include "engine/assets/loader.h"

#include <fmt/core.h>

#include "engine/assets/node_builder.h"
#include "engine/assets/reader.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/reflect/event.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine::assets_detail {

// Defaulted here because internal.h only forward-declares FileEntry::Work, and the unique_ptr to
// it needs the full type to destroy it.
FileEntry::FileEntry() = default;
FileEntry::~FileEntry() = default;

// The list also decides the outcome: Finish compares its length with errorsAtStart_, so an entry
// added here makes the load roll back.
void Loader::AddError(std::string file, std::string pointer, std::string message) {
  errors_.push_back({std::move(file), std::move(pointer), std::move(message)});
}
void Loader::AddError(Ctx& c, std::string message) { AddError(c.file.path, c.ptr.Str(), std::move(message)); }

// --- shared helpers ----------------------------------------------------------------

void EnsureFinalized() {
  // The type count at the last run tells whether types were added. A failed Finalize is logged and
  // not tried again until the count changes.
  static size_t finalized = 0;
  auto& r = reflect::Registry::Get();
  if (r.All().size() == finalized) return;
  std::string error;
  if (!r.Finalize(&error)) log::Warn("type registry: {}", error);
  finalized = r.All().size();
}

// Builds the table once per type and again if the type's base pointer has changed since, which
// drops the old table and the references to it.
const FieldTable& FieldsOf(const TypeInfo& type) {
  static std::unordered_map<const TypeInfo*, std::unique_ptr<FieldTable>> cache;
  auto& slot = cache[&type];
  if (slot && slot->base == type.base) return *slot;
  slot = std::make_unique<FieldTable>();
  slot->base = type.base;
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) {
      slot->ordered.push_back({&f, *it});
      slot->byName[f.name] = {&f, *it};  // a derived field of the same name wins
    }
  return *slot;
}

// Drops empty and '.' parts, so "a//./b.json" becomes "a/b.json". A '..' part is refused even
// where it would stay inside, as in "a/../b.json". On failure `out` may hold the parts read so
// far.
bool NormalisePath(std::string_view in, std::string& out, std::string& error) {
  out.clear();
  if (in.empty()) {
    error = "an empty content path";
    return false;
  }
  if (in.front() == '/' || in.find('\\') != std::string_view::npos || in.find(':') != std::string_view::npos) {
    error = fmt::format("'{}' is not a content path (use forward slashes, relative to the content folder)", in);
    return false;
  }
  size_t start = 0;
  while (start <= in.size()) {
    size_t slash = in.find('/', start);
    std::string_view part = in.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") {
      error = fmt::format("'{}' leaves the content folder", in);
      return false;
    }
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (out.empty()) {
    error = fmt::format("'{}' names no file", in);
    return false;
  }
  return true;
}

std::string StemOf(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(file.substr(0, file.find('.')));
}

// --- loader --------------------------------------------------------------------------

Loader::Loader(AssetDatabase& db, std::vector<LoadError>& errors)
    : db_(db), errors_(errors), errorsAtStart_(errors.size()) {
  EnsureFinalized();
}

// Finish empties created_ on both of its outcomes, so this removes files just when the load never
// got that far.
Loader::~Loader() {
  // Left without Finish (something threw): what it started is not left half-built.
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) db_.files_.erase((*it)->path);
}

// Phase one: finds or builds the entry for a file; its fields are filled later by Complete. A null
// `from` marks a direct request, which may name a scene. Null is returned on failure, and an entry
// already marked failed gives null with no new message.
FileEntry* Loader::Require(std::string_view path, Ctx* from) {
  std::string norm, why;
  if (!NormalisePath(path, norm, why)) {
    if (from) AddError(*from, why);
    else AddError(std::string(path), "", why);
    return nullptr;
  }
  auto it = db_.files_.find(norm);
  if (it != db_.files_.end()) {
    FileEntry* e = it->second.get();
    if (e->kind == AssetDatabase::FileKind::Scene && from) {
      AddError(*from, fmt::format("'{}' is a scene file and cannot be referenced", norm));
      return nullptr;
    }
    return e->failed ? nullptr : e;
  }
  auto kind = AssetDatabase::KindOfPath(norm);
  if (kind == AssetDatabase::FileKind::Scene && from) {
    AddError(*from, fmt::format("'{}' is a scene file and cannot be referenced", norm));
    return nullptr;
  }
  if (stack_.size() >= kMaxFileChain) {
    std::string message =
        fmt::format("'{}' is reached through more than {} files inside each other", norm, kMaxFileChain);
    if (from) AddError(*from, message);
    else AddError(norm, "", message);
    return nullptr;
  }
  std::string text, reason;
  bool missing = false;
  if (!AssetDatabase::ReadContentFile(db_.root_, norm, text, reason, AssetDatabase::kMaxContentFileBytes, &missing)) {
    if (from) AddError(*from, missing ? fmt::format("'{}' not found", norm) : fmt::format("'{}' {}", norm, reason));
    else AddError(norm, "", missing ? fmt::format("file not found (under '{}')", db_.root_.string()) : reason);
    return nullptr;
  }
  auto entry = std::make_unique<FileEntry>();
  FileEntry* e = entry.get();
  e->path = norm;
  e->kind = kind;
  e->work = std::make_unique<FileEntry::Work>();
  e->work->text = std::move(text);
  // Entered in the table before Build, so a file that leads back to this one finds the entry
  // instead of reading it again without end.
  db_.files_.emplace(norm, std::move(entry));
  created_.push_back(e);
  Build(*e);
  if (e->failed) return nullptr;
  e->state = FileEntry::State::Created;
  pending_.push_back(e);
  return e;
}

// Phase two, in a fixed order: fields, then overrides on template copies, then event calls. Does
// nothing unless the state is Created.
void Loader::Complete(FileEntry& e) {
  if (e.failed || e.state != FileEntry::State::Created) return;
  // This state and the stack entry are how EnsureComplete recognises a file that needs itself
  // while being filled.
  e.state = FileEntry::State::Completing;
  stack_.push_back(&e);
  auto& work = *e.work;
  Template* tpl = e.kind == AssetDatabase::FileKind::Asset ? nullptr : static_cast<Template*>(e.single);
  // Indexed: reading may append to these lists (never for this file, but stay safe).
  for (size_t i = 0; i < work.fields.size(); ++i) {
    auto f = work.fields[i];
    Ctx c{*this, e, tpl, &work.events, {}};
    c.ptr.prefix = f.pointer;
    void* self = f.type->mostDerived ? f.type->mostDerived(f.object) : nullptr;
    if (self) Reader::Fields(c, *f.type, self, *f.j, f.reserved);
    for (const TypeInfo* t = f.type; t; t = t->base)
      if (t->check) {
        // Queued once per object however many types in its chain have a check, as RunChecks walks
        // the chain itself.
        checks_.push_back({e.path, f.pointer, f.object, f.type});
        break;
      }
  }
  for (size_t i = 0; i < work.overrides.size(); ++i) {
    auto& o = work.overrides[i];
    Ctx c{*this, e, tpl, &work.events, {}};
    c.ptr.prefix = o.pointer;
    // A key is an id inside the template; an unknown id or a value of the wrong kind is reported
    // and the remaining keys are still read.
    for (auto it = o.j->begin(); it != o.j->end(); ++it) {
      Scope s(c.ptr, it.key());
      auto target = o.inner.find(it.key());
      if (target == o.inner.end() || !target->second) {
        AddError(c, fmt::format("the template has no node or component with id '{}'", it.key()));
        continue;
      }
      const json& v = *it;
      if (!v.is_object()) {
        Reader::Expect(c, "an object of overridden values", v);
        continue;
      }
      if (auto* n = dynamic_cast<Node*>(target->second)) {
        for (auto p = v.begin(); p != v.end(); ++p) {
          Scope k(c.ptr, p.key());
          if (!NodeProperty(c, p.key(), *p, n))
            AddError(c,
                     fmt::format("'{}' cannot be overridden on a node (name, tag, layer, active, transform)", p.key()));
        }
      } else if (auto* comp = dynamic_cast<Component*>(target->second)) {
        const TypeInfo* type = reflect::Registry::Get().TypeOf(*comp);
        if (auto en = v.find("enabled"); en != v.end()) {
          Scope k(c.ptr, "enabled");
          if (!en->is_boolean()) Reader::Expect(c, "a bool", *en);
          else comp->SetEnabled(en->get<bool>());
        }
        if (type && type->mostDerived) Reader::Fields(c, *type, type->mostDerived(comp), v, kReservedEnabled);
      }
    }
  }
  // Last, because the override reads above are given this list too. Calls without a target or a
  // method are passed over. The third call of an event at "/e" reports as "/e/2/method".
  for (auto& pe : work.events) {
    auto& calls = pe.event->PersistentCalls();
    for (size_t i = 0; i < calls.size(); ++i) {
      Object* target = calls[i].target.Get();
      if (!target || calls[i].method.empty()) continue;
      if (!reflect::Registry::Get().TypeOf(*target)) {
        AddError(e.path, pe.pointer + "/" + std::to_string(i) + "/target", "the target's type is not registered");
        continue;
      }
      std::string error;
      if (!EventBase::ResolveCall(calls[i], pe.arg, &error))
        AddError(e.path, pe.pointer + "/" + std::to_string(i) + "/method", error);
    }
  }
  // Frees the parsed document; the JSON pointers in fields and overrides end with it, so it
  // follows the loops.
  e.work.reset();
  e.state = FileEntry::State::Complete;
  stack_.pop_back();
}

// True once the entry is Complete. A Created one is completed on the spot; Building or Completing
// means the request came from inside its own load, a cycle. With A, B, C on the stack and B asked
// for, the chain reads "B -> C -> B".
bool Loader::EnsureComplete(FileEntry& e, Ctx* from) {
  if (e.failed) return false;
  if (e.state == FileEntry::State::Complete) return true;
  if (e.state == FileEntry::State::Created) {
    Complete(e);
    return e.state == FileEntry::State::Complete;
  }
  std::string chain;
  bool on = false;
  for (FileEntry* s : stack_) {
    if (s == &e) on = true;
    if (on) chain += s->path + " -> ";
  }
  chain += e.path;
  std::string message = fmt::format("'{}' instantiates itself ({})", e.path, chain);
  if (from) AddError(*from, message);
  else AddError(e.path, "", message);
  return false;
}

// Adds up over the whole load. Reaching the limit exactly is allowed; past it, one error is
// reported and later calls return false without another.
bool Loader::CountObjects(Ctx& c, size_t n) {
  if (overBudget_) return false;
  objects_ += n;
  if (objects_ <= kMaxObjectsPerLoad) return true;
  overBudget_ = true;
  AddError(c, fmt::format("this load would build more than {} nodes and components (templates instantiated "
                          "inside each other multiply)",
                          kMaxObjectsPerLoad));
  return false;
}

// Finish calls this after the queue is empty, so a check sees objects whose fields and overrides
// have been read.
void Loader::RunChecks() {
  std::vector<reflect::CheckIssue> issues;
  for (const PendingCheck& pc : checks_) {
    issues.clear();
    // Bases first, so a derived type's findings follow its base's.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = pc.type; t; t = t->base)
      if (t->check) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->check(*pc.object, issues);
    for (auto& issue : issues)
      AddError(pc.file, issue.field.empty() ? pc.pointer : pc.pointer + "/" + issue.field, std::move(issue.message));
  }
  checks_.clear();
}

// All or nothing: any error since the constructor, from either phase or a check, removes the files
// this load created.
bool Loader::Finish() {
  while (!pending_.empty()) {
    FileEntry* e = pending_.front();
    // Popped before Complete, which may require more files and append to this queue; the loop runs
    // until none are left.
    pending_.pop_front();
    Complete(*e);
  }
  RunChecks();
  if (errors_.size() != errorsAtStart_) {
    // Newest first: later files may hold copies that refer into earlier ones.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) db_.files_.erase((*it)->path);
    created_.clear();
    return false;
  }
  // Collected apart from created_, which is cleared before the hooks run, so the destructor cannot
  // remove committed files if one throws.
  std::vector<Asset*> enable;
  for (FileEntry* e : created_) {
    e->committed = true;
    e->work.reset();
    for (auto& a : e->owned) {
      db_.order_.push_back(a.get());
      enable.push_back(a.get());
    }
  }
  created_.clear();
  // After the commit, so an OnEnable that loads more starts a load of its own.
  for (Asset* a : enable) a->OnEnable();
  return true;
}

// For a component the text is parsed twice, as the first document is gone once ReadRecordInto
// returns.
void Loader::ReadInto(Object& object, std::string_view text, std::string_view label) {
  const TypeInfo* type = reflect::Registry::Get().TypeOf(object);
  if (!type || !type->mostDerived) {
    AddError(std::string(label), "", "the object's type is not registered");
    return;
  }
  ReadRecordInto(*type, type->mostDerived(&object), text, label);
  if (auto* comp = dynamic_cast<Component*>(&object)) {
    // "enabled" is the component's own flag, not a registered field.
    Arena arena;
    // Declared after `arena` so that it is destroyed first: its nodes live in the arena's blocks
    // and their destructors still read them.
    json j;
    ParseFailure failure;  // already reported by the read above
    if (ParseInArena(arena, text, j, failure) && j.is_object())
      if (auto en = j.find("enabled"); en != j.end() && en->is_boolean()) comp->SetEnabled(en->get<bool>());
  }
}

// Reads through a scratch entry that never enters the database; `label` stands in as its path in
// error messages.
void Loader::ReadRecordInto(const TypeInfo& type, void* record, std::string_view text, std::string_view label) {
  FileEntry scratch;
  scratch.path = std::string(label);
  scratch.work = std::make_unique<FileEntry::Work>();
  if (ParseFailure failure; !ParseInArena(scratch.work->arena, text, scratch.work->doc, failure)) {
    AddError(scratch.path, std::move(failure.pointer), std::move(failure.message));
    return;
  }
  Ctx c{*this, scratch, nullptr, &scratch.work->events, {}};
  Reader::Fields(c, type, record, scratch.work->doc, kReservedType | kReservedId | kReservedEnabled);
  // No Complete runs for the scratch entry, so its event calls are resolved here, while the
  // document still exists.
  for (auto& pe : scratch.work->events) {
    auto& calls = pe.event->PersistentCalls();
    for (size_t i = 0; i < calls.size(); ++i) {
      std::string error;
      if (!EventBase::ResolveCall(calls[i], pe.arg, &error))
        AddError(scratch.path, pe.pointer + "/" + std::to_string(i) + "/method", error);
    }
  }
}

}  // namespace engine::assets_detail
