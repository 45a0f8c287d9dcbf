#pragma once
// What the game's content checks print: one "file: pointer: message" line a problem, counted,
// so the validator's count always agrees with what it printed.

#include <ostream>
#include <string>

namespace Game {

struct ContentReport {
  std::ostream& out;
  int count = 0;
  void Add(const std::string& file, const std::string& pointer, const std::string& message) {
    out << file << ": " << pointer << ": " << message << '\n';
    ++count;
  }
};

}  // namespace Game
