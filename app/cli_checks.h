#pragma once
// Checks of command-line values: numbers must be finite and within bounds that are
// printed as a person would write them, folders must be what they claim to be.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace app {

// A number from `lo` to `hi` (both included); `integer` also refuses a fraction.
CLI::Validator NumberIn(double lo, double hi, const std::string& unit = {}, bool integer = false);

// A whole number from 0 to 2^64 - 1, written in decimal digits only (no sign, no
// exponent): a seed.
CLI::Validator Unsigned64();

// True when `dir` is a folder holding the game's content (a scenes/ folder); else
// false with the reason, worded to follow the path.
bool IsContentFolder(const std::filesystem::path& dir, std::string& why);

}  // namespace app
