#pragma once
// The content folder the game benchmarks read: RS_CONTENT_DIR when set, else the source
// tree's, so a benchmark finds it from any working folder.
#include <cstdlib>
#include <filesystem>

namespace bench {

inline std::filesystem::path ContentRoot() {
  const char* env = std::getenv("RS_CONTENT_DIR");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(RS_SOURCE_CONTENT);
}

}  // namespace bench
