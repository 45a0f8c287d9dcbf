#pragma once
// Checking every content file of a folder: what `railstrike --validate [DIR]` runs.

#include <filesystem>
#include <functional>
#include <iosfwd>

namespace engine {

namespace reflect {
class Registry;
}

// Registers the types the content names (the game passes its registration).
using TypeRegistration = std::function<void(reflect::Registry&)>;

// Loads every *.json file under `dir` (asset files with all their sub-assets,
// templates and scenes, which are built as prototypes without an engine) into a
// database of its own, and prints each distinct error as "file: pointer: message",
// one a line, then a summary line. Returns the number of errors (0: all good).
// `registerTypes` is called first (the engine's scene types are always registered).
int ValidateContent(const std::filesystem::path& dir, std::ostream& out, const TypeRegistration& registerTypes = {});

}  // namespace engine
