#include "engine/core/assert.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
AssertHook g_hook = nullptr;
}

AssertHook SetAssertHook(AssertHook hook) {
  AssertHook previous = g_hook;
  g_hook = hook;
  return previous;
}

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
  if (g_hook) g_hook(expression, message, file, line);
  log::Critical("assertion failed: {} ({}) at {}:{}", message, expression, file, line);
  // A hook that returns asks for the failure to surface as an exception.
  if (g_hook) throw std::logic_error(std::string("assertion failed: ") + message);
  std::abort();
}

}  // namespace engine
