#pragma once
// The data bank's content check for `--validate`: a value or event that content listens
// to must be written or raised by something (content, or a key the game writes in code),
// else a typo in a key fails silently.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
struct ContentReference;
namespace reflect {
enum class Access : uint8_t;
}
}  // namespace engine

namespace Data {

// Names the game writes or raises from code, not through content (e.g. the state
// machine's "On<State>Enter"); `writes` says whether a key of that name is one.
void DeclareWrittenInCode(const std::string& what, std::function<bool(const std::string& name)> writes);

// What in code writes or raises a key of this name ("" when nothing declared does).
std::string CodeWriterOf(const std::string& name);

// What a field of a registered type does with the shared value or event it names, as its
// registration states; unstated, listener components and transition conditions read and
// anything else counts as a writer.
engine::reflect::Access AccessOf(const std::string& ownerType, const std::string& field);
bool Listens(const engine::ContentReference& reference);

// Adds the check to the validator (once; adding again replaces it).
void AddWiringChecks();

}  // namespace Data
