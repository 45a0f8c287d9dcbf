#pragma once
// A test that needs a GL context skips where there is none, unless the run requires GL
// (RS_REQUIRE_GL=1, which CI sets): a machine that lost its GL then fails instead of
// passing with the GL tests quietly skipped. Use as a statement; it returns from the test.

#include <cstdlib>

#include <gtest/gtest.h>

#define RS_SKIP_WITHOUT_GL(why)                                                                                     \
  do {                                                                                                              \
    if (const char* rsRequireGl = std::getenv("RS_REQUIRE_GL"); rsRequireGl && *rsRequireGl && *rsRequireGl != '0') \
      FAIL() << "no GL, and RS_REQUIRE_GL is set: " << why;                                                         \
    GTEST_SKIP() << why;                                                                                            \
  } while (false)
