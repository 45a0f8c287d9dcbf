#pragma once
// The data bank's content check for `--validate`: a value or event that content listens
// to must be written or raised by something (content, or a key the game writes in code),
// else a typo in a key fails silently.

#include <functional>
#include <string>

namespace Data {

// Names the game writes or raises from code, not through content (e.g. the state
// machine's "On<State>Enter"); `writes` says whether a key of that name is one.
void DeclareWrittenInCode(const std::string& what, std::function<bool(const std::string& name)> writes);

// Adds the check to the validator (once; adding again replaces it).
void AddWiringChecks();

}  // namespace Data
