#pragma once
// Error pointers a person can follow: "/nodes/1/components/0/next" in a scene file becomes
// "/nodes/1 (B_Battle)/components/0 (WayPoint)/next", each node step carrying the node's
// name and each component step its type, read from the file itself.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class PointerNamer {
 public:
  explicit PointerNamer(std::filesystem::path root);
  ~PointerNamer();
  // The pointer with names added where the file names its nodes and components; as it
  // was when the file cannot be read or the pointer leads nowhere in it.
  std::string Name(const std::string& file, const std::string& pointer);

 private:
  struct Doc;
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<Doc>> docs_;
};

}  // namespace engine
