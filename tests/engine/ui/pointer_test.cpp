/*
 * Sends synthetic touches through the UI system and compares the events that handlers record, in
 * order. Touch queues a phase for a finger, Frame lets the UI process what is queued, and Tap does
 * a complete press and release. Handlers append to one shared log as "name:event", so a single
 * comparison covers who heard an event, how often and in which order. Tests that check a second
 * gesture separately clear the log in between.
 */
#include "tests/engine/ui/ui_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace engine;
using engine::test::ClickLog;
using engine::test::PointerLog;
using engine::test::UiFixture;
using testing::ElementsAre;
using testing::IsEmpty;

class PointerEventsTest : public UiFixture {
 protected:
  // Members initialise in declaration order: the log and the canvas must come before the surface
  // and its handler, which use them.
  std::vector<std::string> log;
  Canvas* canvas = MakeCanvas();
  // A full-screen surface under everything, like the game's screen input.
  Image* surface = MakeImage(canvas->GetNode(), "surface", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  PointerLog* surfaceLog = surface->GetNode()->AddComponent<PointerLog>(&log, "surface");
};

TEST_F(PointerEventsTest, OnlyTheTopMostTargetUnderThePointerHearsIt) {
  Image* top = MakeImage(canvas->GetNode(), "top", {0.5f, 0.5f}, {0, 0}, {200, 200});
  top->GetNode()->AddComponent<PointerLog>(&log, "top");
  // The screen is 1080 by 1920, so this is its centre, inside the 200 by 200 image. The later tap
  // at (100, 100) lies outside it and reaches the surface.
  Tap({540, 960});
  EXPECT_THAT(log, ElementsAre("top:down", "top:up", "top:click"));
  log.clear();
  Tap({100, 100});
  EXPECT_THAT(log, ElementsAre("surface:down", "surface:up", "surface:click"));
}

TEST_F(PointerEventsTest, ATargetWithoutHandlersStillBlocksWhatIsUnderIt) {
  MakeImage(canvas->GetNode(), "blocker", {0.5f, 0.5f}, {0, 0}, {200, 200});
  // The surface is a sibling of the blocker, not an ancestor. The search for a handler climbs from
  // the blocker through its parents and never reaches the surface.
  Tap({540, 960});
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(PointerEventsTest, EventsGoToTheNearestHandlerAboveTheTarget) {
  Image* button = MakeImage(canvas->GetNode(), "button", {0.5f, 0.5f}, {0, 0}, {300, 100});
  button->GetNode()->AddComponent<ClickLog>(&log, "button");
  // The icon is hit first but has no handler, so its parent, the button, receives the events.
  Image* icon = MakeImage(button->GetNode(), "icon", {0.5f, 0.5f}, {0, 0}, {50, 50});
  (void)icon;
  Tap({540, 960});
  EXPECT_THAT(log, ElementsAre("button:down", "button:up", "button:click"));
}

TEST_F(PointerEventsTest, AHiddenOrNonBlockingTargetLetsThePointerThrough) {
  Image* top = MakeImage(canvas->GetNode(), "top", {0.5f, 0.5f}, {0, 0}, {200, 200});
  top->GetNode()->AddComponent<PointerLog>(&log, "top");
  top->raycastTarget = false;
  Tap({540, 960});
  // Restored so that the second tap tests the group alone. Either switch by itself lets the
  // pointer through, hence the surface's three events twice.
  top->raycastTarget = true;
  auto* group = top->GetNode()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap({540, 960});
  EXPECT_THAT(
      log, ElementsAre("surface:down", "surface:up", "surface:click", "surface:down", "surface:up", "surface:click"));
}

TEST_F(PointerEventsTest, AHigherSortingOrderCanvasIsOnTop) {
  Canvas* over = MakeCanvas("Over");
  over->sortingOrder = 5;
  MakeImage(over->GetNode(), "dialog", {0.5f, 0.5f}, {0, 0}, {400, 400})
      ->GetNode()
      ->AddComponent<PointerLog>(&log, "dialog");
  // Raised above the dialog's 5, so the surface wins although the dialog's canvas was made later.
  canvas->sortingOrder = 10;
  Tap({540, 960});
  EXPECT_THAT(log, ElementsAre("surface:down", "surface:up", "surface:click"));
}

TEST_F(PointerEventsTest, ADragBeginsPastTheThresholdAndReportsThePixelsSinceTheLastEvent) {
  Touch(0, TouchPhase::Began, {500, 500});
  Frame();
  Touch(0, TouchPhase::Moved, {504, 500});  // under the threshold: no drag yet
  Frame();
  // Now 12 pixels from the press, which starts the drag. The first drag reports 8,3, measured from
  // the last move at (504, 500) and not from the press at (500, 500).
  Touch(0, TouchPhase::Moved, {512, 503});
  Frame();
  Touch(0, TouchPhase::Moved, {530, 513});
  Touch(0, TouchPhase::Moved, {530, 520});  // two moves in one frame are two drags
  Frame();
  // The release is still over the pressed surface, so a click is reported even after a drag,
  // between the up and the end.
  Touch(0, TouchPhase::Ended, {530, 520});
  Frame();
  EXPECT_THAT(log, ElementsAre("surface:down", "surface:begin", "surface:drag 8,3", "surface:drag 18,10",
                               "surface:drag 0,7", "surface:up", "surface:click", "surface:end"));
}

TEST_F(PointerEventsTest, DraggingOffAButtonOntoTheSurfaceCancelsTheButtonsClick) {
  Image* button = MakeImage(canvas->GetNode(), "button", {0.5f, 0.5f}, {0, 0}, {300, 300});
  // Makes the surface an ancestor of the button, so that a drag the button does not handle can
  // climb to it.
  button->GetNode()->SetParent(surface->GetNode(), true);
  button->GetNode()->AddComponent<ClickLog>(&log, "button");
  Touch(0, TouchPhase::Began, {540, 960});
  Frame();
  // Still inside the button, which spans 390 to 690, so it is the start of the surface's drag that
  // costs the button its click. The button gets its up at that moment, before the first drag
  // event, and nothing on the real release.
  Touch(0, TouchPhase::Moved, {560, 960});
  Frame();
  Touch(0, TouchPhase::Ended, {560, 960});
  Frame();
  EXPECT_THAT(log, ElementsAre("button:down", "surface:begin", "button:up", "surface:drag 20,0", "surface:end"));
}

TEST_F(PointerEventsTest, AClickNeedsTheReleaseOverWhatWasPressedAndATapInOneFrameCounts) {
  Image* a = MakeImage(canvas->GetNode(), "a", {0.5f, 0.5f}, {-300, 0}, {200, 200});
  a->GetNode()->AddComponent<ClickLog>(&log, "a");
  Image* b = MakeImage(canvas->GetNode(), "b", {0.5f, 0.5f}, {300, 0}, {200, 200});
  b->GetNode()->AddComponent<ClickLog>(&log, "b");
  // Offsets of -300 and 300 from the centre at 540 put the images at x = 240 and x = 840. The
  // pressed image hears the up wherever the finger lifts, and b hears nothing of a press it did
  // not get.
  Touch(0, TouchPhase::Began, {240, 960});
  Frame();
  Touch(0, TouchPhase::Ended, {840, 960});  // released over b
  Frame();
  EXPECT_THAT(log, ElementsAre("a:down", "a:up"));
  log.clear();
  Touch(1, TouchPhase::Began, {840, 960});
  // Both phases are queued before one Frame; keeping only the finger's latest phase would lose
  // this tap.
  Touch(1, TouchPhase::Ended, {840, 960});
  Frame();
  EXPECT_THAT(log, ElementsAre("b:down", "b:up", "b:click"));
}

TEST_F(PointerEventsTest, TwoFingersAreTrackedApart) {
  Image* a = MakeImage(canvas->GetNode(), "a", {0.5f, 0.5f}, {-300, 0}, {200, 200});
  a->GetNode()->AddComponent<ClickLog>(&log, "a");
  Touch(0, TouchPhase::Began, {240, 960});
  Touch(1, TouchPhase::Began, {100, 100});
  Frame();
  // The second finger's whole tap happens while the first still holds its image, so state shared
  // between fingers would lose or misdirect the first one's click.
  Touch(1, TouchPhase::Ended, {100, 100});
  Frame();
  Touch(0, TouchPhase::Ended, {240, 960});
  Frame();
  EXPECT_THAT(log, ElementsAre("a:down", "surface:down", "surface:up", "surface:click", "a:up", "a:click"));
  // A finger's state is dropped once it lifts; Pointer returns null for it afterwards.
  EXPECT_EQ(GetUiSystem(engine).Pointer(0), nullptr);
}

}  // namespace
