#pragma once
// One assert macro with a message and a replaceable hook; tests install a hook
// so a failed assert becomes a test failure instead of an abort.

namespace engine {

using AssertHook = void (*)(const char* expression, const char* message, const char* file, int line);

// Installs a hook and returns the previous one; nullptr restores the default (log and abort).
AssertHook SetAssertHook(AssertHook hook);
[[noreturn]] void AssertFailed(const char* expression, const char* message, const char* file, int line);

}  // namespace engine

#define RS_ASSERT(cond, message) ((cond) ? (void)0 : ::engine::AssertFailed(#cond, message, __FILE__, __LINE__))
