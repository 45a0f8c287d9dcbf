#pragma once
// The wiring drawn: who writes or raises each shared value and event of the data bank, who
// listens and which method each listener calls, and the state machine's named events with
// their listeners, read from the content as it loads. `railstrike --wiring [--dot]` prints
// it; docs/wiring.md explains how to follow a feature through it.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
struct ContentIndex;
}

namespace Game {

// A call an inspector-bound event makes: its target (a local id, "@gm", or an asset) and method.
struct WiringCall {
  std::string target;      // as written
  std::string targetType;  // the target's registered type, where it is found in the file
  std::string method;
};

// One end of a wire: a field of a component (or an asset, or a record inside one) that names the key.
struct WiringEnd {
  std::string ownerType;
  std::string node;     // the node the component is on ("" in asset files)
  std::string file;     // content-relative
  std::string pointer;  // JSON pointer of the owning object
  std::string field;
  std::string access;             // "reads", "writes", "reads and writes" or "refers to" (unstated)
  std::vector<WiringCall> calls;  // what its inspector-bound events call, in order (listeners)
};

// One channel of the bank: every asset with this key shares it.
struct WiringKey {
  bool event = false;
  bool stateEvent = false;  // raised by the state machine ("On<State>Enter"/"Exit")
  std::string name;
  std::string valueType;            // values: the value's type
  std::vector<std::string> assets;  // the asset paths that name it
  std::string inCode;               // what in code writes or raises it ("" if nothing)
  bool initialised = false;         // values: one of its assets sets an initial value as it loads
  std::vector<WiringEnd> writers;   // written or raised here
  std::vector<WiringEnd> readers;   // listened to here, in the order they subscribe
};

struct WiringMap {
  std::vector<WiringKey> keys;  // values, then events, then state events; by name
};

// The map of the content folder `dir` from the index the validator builds over it.
// Listeners subscribe in creation order: the main scene first, then each file in name order,
// and within a file in file order, depth first.
WiringMap BuildWiringMap(const std::filesystem::path& dir, const engine::ContentIndex& index);

// The map as text, one key a block.
void PrintWiring(const WiringMap& map, std::ostream& out);
// The map as a Graphviz digraph: writers -> key -> listeners -> methods.
void PrintWiringDot(const WiringMap& map, std::ostream& out);

}  // namespace Game
