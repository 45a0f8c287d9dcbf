/*
 * Lets tests assert hook order as plain strings: every Recorder appends to one list in call order,
 * which a test clears before use and compares afterwards.
 */
#pragma once
// A component that writes each hook it receives into a shared trace.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace test {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

class Recorder : public engine::Component {
 public:
  explicit Recorder(std::string tag = "") : tag_(std::move(tag)) {}
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  // A tag takes the place of the node's name; without one, a recorder on node "a" writes
  // "a.Awake".
  void Log(const char* hook) { Trace().push_back((tag_.empty() ? GetNode()->Name() : tag_) + "." + hook); }
  std::string tag_;
};

}  // namespace test
