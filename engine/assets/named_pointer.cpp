/*
 * Rewrites a JSON pointer so that its steps into node and component arrays carry the names and
 * types found in the file it points into. A file is parsed on its first use and kept with its
 * outcome, so later pointers into it, even after a failed read, cost no second attempt. The
 * pointer's tokens are then followed through the parsed document while they are copied out; once a
 * step is not found, the rest is copied without labels.
 */
#include "engine/assets/named_pointer.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace engine {

struct PointerNamer::Doc {
  nlohmann::json json;
  bool ok = false;
};

PointerNamer::PointerNamer(std::filesystem::path root) : root_(std::move(root)) {}
PointerNamer::~PointerNamer() = default;

std::string PointerNamer::Name(const std::string& file, const std::string& pointer) {
  if (pointer.empty() || pointer[0] != '/' || pointer.find("/nodes/") == std::string::npos) return pointer;
  auto& doc = docs_[file];
  if (!doc) {
    doc = std::make_unique<Doc>();
    std::ifstream in(root_ / file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The two flags turn exceptions off and allow comments; text that does not parse gives a
    // discarded value.
    doc->json = nlohmann::json::parse(ss.str(), nullptr, false, true);
    doc->ok = in && !doc->json.is_discarded();
  }
  if (!doc->ok) return pointer;
  std::vector<std::string> tokens;
  // With <=, a trailing slash yields a last empty token: "/nodes/" has size 7, and at = 7 still
  // gives "".
  for (size_t at = 1; at <= pointer.size();) {
    size_t slash = pointer.find('/', at);
    if (slash == std::string::npos) slash = pointer.size();
    tokens.push_back(pointer.substr(at, slash - at));
    at = slash + 1;
  }
  const nlohmann::json* cur = &doc->json;
  std::string out, key;
  for (const std::string& raw : tokens) {
    out += "/" + raw;
    if (!cur) continue;
    if (cur->is_array()) {
      const bool index = !raw.empty() && raw.find_first_not_of("0123456789") == std::string::npos;
      const size_t i = index && raw.size() < 10 ? std::stoul(raw) : cur->size();
      if (i >= cur->size()) {
        cur = nullptr;
        continue;
      }
      const nlohmann::json& e = (*cur)[i];
      const char* label = key == "nodes" || key == "children" ? "name" : key == "components" ? "type" : nullptr;
      if (label && e.is_object() && e.contains(label) && e[label].is_string())
        out += " (" + e[label].get<std::string>() + ")";
      cur = &e;
    } else if (cur->is_object()) {
      std::string k;
      // "~1" stands for '/' and "~0" for '~'. Only the lookup is decoded; the output keeps the raw
      // token.
      for (size_t i = 0; i < raw.size(); ++i)
        k += raw[i] == '~' && i + 1 < raw.size() ? (raw[++i] == '1' ? '/' : '~') : raw[i];
      auto it = cur->find(k);
      cur = it == cur->end() ? nullptr : &*it;
    } else {
      cur = nullptr;
    }
    key = raw;
  }
  return out;
}

}  // namespace engine
