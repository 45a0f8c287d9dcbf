#include "engine/assets/json_arena.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::assets_detail {

void* Arena::Allocate(size_t bytes, size_t align) {
  size_t at = (used_ + align - 1) & ~(align - 1);
  if (blocks_.empty() || at + bytes > size_) {
    size_ = std::max<size_t>(bytes + align, blocks_.empty() ? 64 * 1024 : size_ * 2);
    if (size_ > 8 * 1024 * 1024) size_ = std::max<size_t>(bytes + align, 8 * 1024 * 1024);
    blocks_.emplace_back(new std::byte[size_]);  // not zeroed: every byte is written before it is read
    at = (reinterpret_cast<uintptr_t>(blocks_.back().get()) % align)
             ? align - reinterpret_cast<uintptr_t>(blocks_.back().get()) % align
             : 0;
  }
  used_ = at + bytes;
  return blocks_.back().get() + at;
}

Arena*& CurrentArena() {
  static Arena* current = nullptr;
  return current;
}

void AppendPointerToken(std::string& out, std::string_view token) {
  for (char ch : token) {
    if (ch == '~') out += "~0";
    else if (ch == '/') out += "~1";
    else out += ch;
  }
}

namespace {

// Builds the document as nlohmann's own DOM parser does, but sees every key before
// it is stored (a second one would silently replace the first) and knows where it
// is, so a refusal names the value's pointer.
class CheckedBuilder {
 public:
  explicit CheckedBuilder(json& root) : root_(root) {}

  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(json::number_integer_t v) { return Put(v); }
  bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
  bool number_float(json::number_float_t v, const json::string_t& text) {
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
      return TooBig(std::string(text.data(), text.size()));
    return Put(v);
  }
  bool string(json::string_t& v) { return Put(std::move(v)); }
  bool binary(json::binary_t&) { return Fail(Pointer(), "binary values are not JSON"); }

  bool start_object(size_t) { return Open(json::value_t::object); }
  bool start_array(size_t) { return Open(json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(json::string_t& k) {
    Level& l = levels_.back();
    if (l.value->contains(k)) {
      l.key = k;
      return Fail(Pointer(), "the key '" + std::string(k.data(), k.size()) +
                                 "' is given twice in this object (only one may stand)");
    }
    l.key = k;
    l.slot = &(*l.value)[l.key];
    return true;
  }

  bool parse_error(size_t, const std::string& token, const nlohmann::detail::exception& ex) {
    if (ex.id == 406) return TooBig(token);  // beyond a double: strtod overflowed
    std::string what = ex.what();
    if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    return Fail({}, "invalid JSON: " + what);
  }

  ParseFailure failure;
  bool failed = false;

 private:
  struct Level {
    json* value;
    json* slot = nullptr;  // objects: where the value of the last key goes
    std::string key;
    size_t count = 0;  // arrays: elements so far
  };

  // Where the next value goes.
  json* Slot() {
    if (levels_.empty()) return &root_;
    Level& l = levels_.back();
    if (l.value->is_array()) {
      ++l.count;
      l.value->emplace_back(nullptr);
      return &l.value->back();
    }
    return l.slot;
  }

  template <class V>
  bool Put(V&& v) {
    *Slot() = json(std::forward<V>(v));
    return true;
  }

  bool Open(json::value_t kind) {
    if (levels_.size() >= kMaxJsonDepth)
      return Fail(Pointer(), "nested deeper than " + std::to_string(kMaxJsonDepth) + " objects and arrays");
    json* slot = Slot();
    *slot = json(kind);
    levels_.push_back(Level{slot, nullptr, {}, 0});
    return true;
  }

  bool Close() {
    levels_.pop_back();
    return true;
  }

  // The pointer of the value at hand (before it is put).
  std::string Pointer() const {
    std::string out;
    for (size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      out += '/';
      if (l.value->is_array()) {
        size_t at = l.count;
        // An open container was counted when it was put; the value at hand is not yet.
        if (i + 1 < levels_.size()) --at;
        out += std::to_string(at);
      } else {
        AppendPointerToken(out, l.key);
      }
    }
    return out;
  }

  // Every number the content holds is read into a 32-bit field.
  bool TooBig(const std::string& text) {
    return Fail(Pointer(), "the number " + text + " does not fit a 32-bit float (at most about 3.4e38 either way)");
  }

  bool Fail(std::string pointer, std::string message) {
    failed = true;
    failure = {std::move(pointer), std::move(message)};
    return false;
  }

  json& root_;
  std::vector<Level> levels_;
};

}  // namespace

bool ParseInArena(Arena& arena, std::string_view text, json& out, ParseFailure& failure) {
  Arena* previous = CurrentArena();
  CurrentArena() = &arena;
  struct Restore {
    Arena* p;
    ~Restore() { CurrentArena() = p; }
  } restore{previous};
  CheckedBuilder builder(out);
  bool ok = false;
  try {
    ok = json::sax_parse(text.data(), text.data() + text.size(), &builder, nlohmann::detail::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/true);
  } catch (const std::exception& ex) {
    builder.failed = true;
    builder.failure = {{}, std::string("invalid JSON: ") + ex.what()};
  }
  if (ok && !builder.failed) return true;
  failure = builder.failed ? builder.failure : ParseFailure{{}, "invalid JSON"};
  out = nullptr;
  return false;
}

}  // namespace engine::assets_detail
