/*
 * Feeds injected touches to a UIScreenInput and checks what it writes to three data objects and
 * one event. The fixture owns those four objects and gives the component their addresses, so a
 * test reads the results from its own members. A test injects a touch, runs one Frame and only
 * then looks at the values. OnDrag stores the vectors the event raises, so they can be compared
 * with the published delta.
 */
#include <gmock/gmock.h>

#include "game/weapons/controls/ui_screen_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using Game::UI::UIScreenInput;

class ScreenInputTest : public test::UiFixture {
 protected:
  ScreenInputTest() {
    touching.SetName("test.screen.isTouchingScreen");
    position.SetName("test.screen.touchedScreenPosition");
    delta.SetName("test.screen.screenDragDelta");
    drag.SetName("test.screen.onScreenDrag");
    touching.SetValue(false);
    Canvas* canvas = MakeCanvas();
    Image* surface = MakeImage(canvas->GetNode(), "surface", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    input = surface->GetNode()->AddComponent<UIScreenInput>();
    input->isTouchingScreen = &touching;
    input->touchedScreenPosition = &position;
    input->screenDragDelta = &delta;
    input->onScreenDrag = &drag;
    drag.AddOnInvoked<&ScreenInputTest::OnDrag>(this);
  }
  void OnDrag(const Vec2& d) { drags.push_back(d); }

  Data::BoolScriptableData touching;
  Data::Vector2ScriptableData position;
  Data::Vector2ScriptableData delta;
  Data::Vector2ScriptableEvent drag;
  UIScreenInput* input = nullptr;
  std::vector<Vec2> drags;
};

TEST_F(ScreenInputTest, ATouchPublishesItsStatePositionAndPerFrameMovement) {
  Touch(0, TouchPhase::Began, {100, 200});
  Frame();
  EXPECT_TRUE(touching.Value());
  EXPECT_EQ(position.Value(), Vec2(100, 200));
  EXPECT_EQ(delta.Value(), Vec2(0, 0));  // the first frame of a touch reports no movement

  // The movement is the new position minus the last one: 160 - 100 = 60 and 180 - 200 = -20. The
  // event must carry the same vector as the delta.
  Touch(0, TouchPhase::Moved, {160, 180});
  Frame();
  EXPECT_EQ(position.Value(), Vec2(160, 180));
  EXPECT_EQ(delta.Value(), Vec2(60, -20));
  ASSERT_FALSE(drags.empty());
  EXPECT_EQ(drags.back(), Vec2(60, -20));

  Frame();  // a finger that holds still moves nothing
  EXPECT_EQ(delta.Value(), Vec2(0, 0));

  Touch(0, TouchPhase::Ended, {160, 180});
  Frame();
  EXPECT_FALSE(touching.Value());
  EXPECT_FALSE(input->_previousDelta.has_value());
}

}  // namespace
