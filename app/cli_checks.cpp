/*
 * Command-line text is judged by validators that return an empty string to accept it and a message
 * to refuse it. They leave the text unchanged, so CLI11 still does the conversion. The folder
 * check returns a bool and fills in its reason only on failure.
 */
#include "app/cli_checks.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace app {
namespace {

// 0.0001, 1, 16384, 10000000: never the 309 digits of a double's largest value.
std::string Readable(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

}  // namespace

CLI::Validator NumberIn(double lo, double hi, const std::string& unit, bool integer) {
  std::string range = Readable(lo) + " to " + Readable(hi) + (unit.empty() ? "" : " " + unit);
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        const char* begin = text.c_str();
        char* end = nullptr;
        double v = std::strtod(begin, &end);
        if (end == begin || *end != '\0') return "'" + text + "' is not a number";
        // strtod turns "nan" and "1e999" into values without an error, and NaN would pass both
        // range comparisons below.
        if (!std::isfinite(v)) return "'" + text + "' is not a finite number (expected " + range + ")";
        if (integer && v != std::floor(v)) return "'" + text + "' is not a whole number (expected " + range + ")";
        if (v < lo || v > hi) return "'" + text + "' is out of range (expected " + range + ")";
        return {};
      },
      "in " + range);
}

CLI::Validator Unsigned64() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::string range = "expected a whole number from 0 to 18446744073709551615";
        // Digits are checked first because strtoull would accept "-1" and wrap it to the largest
        // value.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
          return "'" + text + "' is not a whole number (" + range + ")";
        // strtoull never clears errno, and its overflow result equals the valid maximum, so only a
        // fresh ERANGE tells them apart.
        errno = 0;
        std::strtoull(text.c_str(), nullptr, 10);
        if (errno == ERANGE) return "'" + text + "' is out of range (" + range + ")";
        return {};
      },
      "0 to 2^64 - 1");
}

bool IsContentFolder(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) {
    why = "does not exist";
    return false;
  }
  if (!std::filesystem::is_directory(dir, ec)) {
    why = "is not a folder";
    return false;
  }
  if (!std::filesystem::is_directory(dir / "scenes", ec)) {
    why = "is not a content folder (it has no scenes/ folder)";
    return false;
  }
  return true;
}

}  // namespace app
