/*
 * Returns the first candidate that applies; the flag and the environment variable are taken
 * without checking that they exist, so a wrong path reaches the caller instead of falling through.
 */
#include "app/content_root.h"

#include <cstdlib>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path ResolveContentRoot(std::string_view flag, const char* argv0) {
  if (!flag.empty()) return fs::path(flag);
  if (const char* env = std::getenv("RAILSTRIKE_CONTENT_DIR"); env && *env) return fs::path(env);
  std::error_code ec;
  if (fs::is_directory("content", ec)) return fs::path("content");
#ifdef RS_SOURCE_CONTENT_DIR
  if (fs::is_directory(RS_SOURCE_CONTENT_DIR, ec)) return fs::path(RS_SOURCE_CONTENT_DIR);
#endif
  fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
  // With an empty parent path this would only test ./content again.
  if (!exe.empty() && fs::is_directory(exe / "content", ec)) return exe / "content";
  if (fs::is_directory("/usr/share/railstrike/content", ec)) return "/usr/share/railstrike/content";
  return {};
}

}  // namespace app
