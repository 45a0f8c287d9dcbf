#pragma once
// Limits every content read is held to (docs/content-format.md, "Limits"), shared by
// the loader and every check that reads content files itself.

#include <cstddef>

namespace engine {

inline constexpr size_t kMaxContentJsonDepth = 128;  // objects and arrays inside each other in one file
// Templates instantiated inside each other at run time (a pool that pools its own
// template, a template whose pool holds it again): deeper is refused.
inline constexpr size_t kMaxInstantiateDepth = 16;
// Copies one outermost copy may cause through its hooks, at any depth.
inline constexpr size_t kMaxNestedCopies = 20000;

}  // namespace engine
