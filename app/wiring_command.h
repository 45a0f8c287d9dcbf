#pragma once
// `railstrike --wiring [--dot]`: the data bank's wiring of the content, printed.

#include <filesystem>

namespace app {

// Loads the content folder as --validate does and prints its wiring map (Graphviz with `dot`).
// Returns the exit code: 0, or 1 when the content has errors (they go to stderr; the map
// is still printed from what loaded).
int PrintContentWiring(const std::filesystem::path& content, bool dot);

}  // namespace app
