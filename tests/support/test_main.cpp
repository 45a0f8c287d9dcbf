// Shared main of the test executables: a failed engine assert fails the test.
#include <gtest/gtest.h>

#include "engine/core/assert.h"

namespace {
void FailTest(const char* expression, const char* message, const char* file, int line) {
  ADD_FAILURE_AT(file, line) << "engine assert: " << message << " (" << expression << ")";
}
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::SetAssertHook(&FailTest);
  return RUN_ALL_TESTS();
}
