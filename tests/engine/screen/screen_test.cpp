/*
 * Checks that an engine has no Screen until GetScreen makes one, and that unusable sizes become 1
 * by 1 and a zero DPI the default.
 */
#include "engine/screen/screen.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Screen, IsMadeOnFirstUseWithThePhoneDefaultsAndClampsItsSize) {
  Engine engine;
  EXPECT_EQ(FindScreen(engine), nullptr);
  Screen& s = GetScreen(engine);
  EXPECT_EQ(FindScreen(engine), &s);
  EXPECT_EQ(s.Size(), Vec2(1080, 1920));
  EXPECT_LT(s.Aspect(), 1.0f);  // portrait
  s.SetSize(0, -5);
  EXPECT_EQ(s.Size(), Vec2(1, 1));
  s.SetDpi(0);
  EXPECT_FLOAT_EQ(s.Dpi(), Screen::kDefaultDpi);
}

}  // namespace
}  // namespace engine
