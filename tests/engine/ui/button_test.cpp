/*
 * Sends taps and touches to a button built on an image in the middle of a canvas and checks the
 * click count, pressed state and tint that follow.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/ui/button.h"

namespace {

using namespace engine;
using engine::test::UiFixture;

class ButtonTest : public UiFixture {
 protected:
  Canvas* canvas = MakeCanvas();
  Image* image = MakeImage(canvas->GetNode(), "button", {0.5f, 0.5f}, {0, 0}, {400, 200});
  Button* button = image->GetNode()->AddComponent<Button>();
  int clicks = 0;
  void SetUp() override {
    button->onClick.AddListener([this] { ++clicks; });
  }
};

TEST_F(ButtonTest, ATapOnAnInteractableButtonRaisesOnClickOnce) {
  // The button is 400 by 200 around the screen's centre, so this point hits it and the second tap
  // at (10, 10) misses.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  Tap({10, 10});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ADisabledButtonIgnoresTapsAndPressesAndShowsTheDisabledTint) {
  button->SetInteractable(false);
  Tap({540, 960});
  // Pressing from code is blocked as well as tapping.
  button->Press();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(image->Tint(), button->disabledColor);
  button->SetInteractable(true);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->Tint(), button->normalColor);
}

TEST_F(ButtonTest, AButtonInANonInteractableGroupCountsAsDisabled) {
  auto* group = canvas->GetNode()->AddComponent<CanvasGroup>();
  // Set on the canvas node above the button, whose own setting stays on.
  group->interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsInteractable());
  Frame();
  EXPECT_EQ(image->Tint(), button->disabledColor);
}

TEST_F(ButtonTest, TheTargetGraphicIsTintedWhilePressed) {
  Touch(0, TouchPhase::Began, {540, 960});
  Frame();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(image->Tint(), button->pressedColor);
  Touch(0, TouchPhase::Ended, {540, 960});
  Frame();
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(image->Tint(), button->normalColor);
}

}  // namespace
