/*
 * Sizes the screen, builds canvases and rectangles on it and checks where they land, how points
 * convert between screen and rectangle, and when an image hides the whole screen. Expected
 * positions follow from the 1080 by 1920 reference size, the canvas scale and the anchors. In
 * tests that resize something between checks, Frame comes before node positions are read, so that
 * the layout has taken the change in.
 */
#include "tests/engine/ui/ui_fixture.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/ui_utility.h"

namespace {

using namespace engine;
using engine::test::UiFixture;

class CanvasTest : public UiFixture {};

TEST_F(CanvasTest, OverlayCanvasesScaleFromTheReferenceResolutionToTheScreen) {
  // Scales are screen size over the 1080 by 1920 reference. At 1440 by 1920 width gives 4/3 and
  // height 1: Expand takes the smaller, Shrink the larger, and a weight of 0.5 their geometric
  // mean √(4/3), about 1.155, not the plain average 1.167.
  struct Case {
    int w, h;
    CanvasScaleMode mode;
    ScreenMatchMode match;
    float weight;
    float scale;
  } cases[] = {
      {1080, 1920, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
      {540, 960, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      {720, 1280, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 2.0f / 3.0f},
      {1080, 2400, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
      {1080, 2400, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1, 1.25f},
      {1440, 1920, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f,
       std::sqrt(4.0f / 3.0f)},
      {1440, 1920, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0, 1},
      {1440, 1920, CanvasScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0, 4.0f / 3.0f},
      {800, 600, CanvasScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0, 2},
  };
  Canvas* c = MakeCanvas();
  // Counts only in the ConstantPixelSize case; the other cases show that it stays out of
  // screen-size scaling.
  c->scaleFactor = 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " weight " << k.weight);
    GetScreen(engine).SetSize(k.w, k.h);
    c->scaleMode = k.mode;
    c->screenMatchMode = k.match;
    c->matchWidthOrHeight = k.weight;
    EXPECT_NEAR(c->ScaleFactor(), k.scale, 1e-5f);
    EXPECT_NEAR(c->CanvasSize().x * k.scale, float(k.w), 1e-2f);
    // The canvas covers the screen: its node sits at the centre, scaled.
    Frame();
    EXPECT_EQ(c->GetNode()->Position(), Vec3(k.w * 0.5f, k.h * 0.5f, 0));
    EXPECT_NEAR(c->GetNode()->LocalScale().x, k.scale, 1e-5f);
  }
}

TEST_F(CanvasTest, ASafeAreaKeepsItsCornerElementsInsideWhatTheScreensEdgesLeaveVisible) {
  Canvas* c = MakeCanvas();
  // Starts as a 10 by 10 square in the centre, so the corner element can reach the screen's edge
  // only if SafeArea resizes it.
  RectTransform* area = MakeRect(c->GetNode(), "safe", {0.5f, 0.5f}, {0, 0}, {10, 10});
  area->GetNode()->AddComponent<SafeArea>();
  RectTransform* corner = MakeRect(area->GetNode(), "coins", {1, 1}, {0, 0}, {200, 100});
  corner->SetPivot({1, 1});
  struct Case {
    Vec2 screen;
    ScreenInsets insets;  // unset (all -1): the typical phone's
  };
  for (const Case& k : {Case{{1080, 1920}, {-1, -1, -1, -1}}, Case{{1080, 2400}, {0, 140, 0, 60}},
                        Case{{540, 960}, {10, 50, 10, 20}}}) {
    GetScreen(engine).SetSize(int(k.screen.x), int(k.screen.y));
    if (k.insets.left >= 0) GetScreen(engine).SetSafeInsets(k.insets);
    const ScreenInsets in = GetScreen(engine).SafeInsets();
    Frame();
    Frame();
    // Index 0 is the bottom left corner and index 2 the top right.
    Vec3 corners[4];
    corner->GetWorldCorners(corners);
    EXPECT_NEAR(corners[2].x, k.screen.x - in.right, 1.f) << k.screen.x;  // top right, left of the rounded corner
    EXPECT_NEAR(corners[2].y, k.screen.y - in.top, 1.f) << k.screen.y;    // under the status bar
  }
}

TEST_F(CanvasTest, AnAnchoredRectangleLandsOnTheSamePartOfEveryScreen) {
  Canvas* c = MakeCanvas();
  RectTransform* corner = MakeRect(c->GetNode(), "corner", {1, 1}, {-50, -100}, {200, 100});
  // With the pivot in its own top right corner, the anchored position is the offset of that
  // corner. At 540 by 960 the scale is 0.5, so it lands at (515, 910) and the bottom left corner
  // at (415, 860).
  corner->SetPivot({1, 1});
  for (Vec2 screen : {Vec2(1080, 1920), Vec2(540, 960), Vec2(1080, 2400)}) {
    GetScreen(engine).SetSize(int(screen.x), int(screen.y));
    Frame();
    float s = c->ScaleFactor();
    Vec3 corners[4];
    corner->GetWorldCorners(corners);
    // Top right corner: 50 and 100 reference pixels in from the screen's top right.
    EXPECT_NEAR(corners[2].x, screen.x - 50 * s, 1e-2f);
    EXPECT_NEAR(corners[2].y, screen.y - 100 * s, 1e-2f);
    EXPECT_NEAR(corners[0].x, screen.x - 250 * s, 1e-2f);
    EXPECT_NEAR(corners[0].y, screen.y - 200 * s, 1e-2f);
    EXPECT_EQ(corner->AnchoredPosition(), Vec2(-50, -100));
  }
}

TEST_F(CanvasTest, StretchedAnchorsSpanTheParentLessTheSizeDelta) {
  Canvas* c = MakeCanvas();
  RectTransform* panel = MakeRect(c->GetNode(), "panel", {0, 0}, {0, 0}, {0, 0});
  // The anchors span the full width and the lower half, 1080 by 960. The size delta is added to
  // that: 1080 - 100 = 980 and 960 - 40 = 920.
  panel->SetAnchors({0, 0}, {1, 0.5f});
  panel->SetSizeDelta({-100, -40});
  EXPECT_EQ(panel->Size(), Vec2(980, 920));
  RectTransform* inner = MakeRect(panel->GetNode(), "inner", {0.5f, 0.5f}, {0, 0}, {10, 10});
  inner->SetAnchors({0, 0}, {1, 1});
  inner->SetSizeDelta({0, 0});
  EXPECT_EQ(inner->Size(), Vec2(980, 920));
  Vec3 corners[4];
  inner->GetWorldCorners(corners);
  // The 100 and 40 taken off are shared between both sides, 50 left and right, 20 below and above.
  EXPECT_NEAR(corners[0].x, 50, 1e-3f);
  EXPECT_NEAR(corners[0].y, 20, 1e-3f);
  EXPECT_NEAR(corners[2].y, 940, 1e-3f);
}

TEST_F(CanvasTest, ANodeMovedInCodeStaysWhereItWasPutAndThenFollowsItsAnchors) {
  Canvas* c = MakeCanvas();
  RectTransform* marker = MakeRect(c->GetNode(), "marker", {0.5f, 0.5f}, {0, 0}, {10, 10});
  marker->GetNode()->SetPosition({300, 400, 0});  // a pool placing a spawned text, say
  // The layout must take the new position over into the anchored one instead of moving the node
  // back to its anchor.
  Frame();
  EXPECT_EQ(marker->GetNode()->Position(), Vec3(300, 400, 0));
  EXPECT_EQ(marker->AnchoredPosition(), Vec2(300 - 540, 400 - 960));
  // A new parent keeps the world position.
  RectTransform* box = MakeRect(c->GetNode(), "box", {0, 0}, {100, 100}, {50, 50});
  marker->GetNode()->SetParent(box->GetNode(), true);
  Frame();
  EXPECT_NEAR(marker->GetNode()->Position().x, 300, 1e-3f);
  // A smaller screen keeps the anchored position, so the node moves with the canvas.
  GetScreen(engine).SetSize(540, 960);
  marker->GetNode()->SetParent(c->GetNode(), true);
  Frame();
  // Taken on the small screen after a frame, so that the resize is the only change between the two
  // readings.
  Vec2 before = marker->AnchoredPosition();
  GetScreen(engine).SetSize(1080, 1920);
  Frame();
  EXPECT_EQ(marker->AnchoredPosition(), before);
}

// The layout runs only when something changed; a parent's new size is such a change, and
// a frame after it the child anchored to its corner has moved with it.
TEST_F(CanvasTest, AChildFollowsItsParentsNewSizeOnTheNextFrameAfterFramesWithNoChange) {
  Canvas* c = MakeCanvas();
  RectTransform* panel = MakeRect(c->GetNode(), "panel", {0.5f, 0.5f}, {0, 0}, {200, 100});
  RectTransform* corner = MakeRect(panel->GetNode(), "corner", {1, 1}, {0, 0}, {10, 10});
  Frame();
  const Vec3 before = corner->GetNode()->LocalPosition();
  // Local positions count from the panel's centre, so its top right corner is half its size away:
  // (100, 50) now, (200, 150) once it is 400 by 300.
  EXPECT_EQ(before, Vec3(100, 50, 0));
  for (int i = 0; i < 5; ++i) Frame();  // nothing changes, nothing moves
  EXPECT_EQ(corner->GetNode()->LocalPosition(), before);
  panel->SetSizeDelta({400, 300});
  Frame();
  EXPECT_EQ(corner->GetNode()->LocalPosition(), Vec3(200, 150, 0));
}

TEST_F(CanvasTest, ScreenPointsConvertToRectanglePointsAndBack) {
  GetScreen(engine).SetSize(540, 960);
  Canvas* c = MakeCanvas();
  RectTransform* r = MakeRect(c->GetNode(), "r", {0, 0}, {100, 200}, {100, 100});
  Vec2 local;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*r, {50, 100}, nullptr, local));
  EXPECT_NEAR(local.x, 0, 1e-3f);  // the pivot, at anchored (100, 200) * scale 0.5
  EXPECT_NEAR(local.y, 0, 1e-3f);
  // Ten pixels right and ten down of the pivot; dividing by the scale 0.5 gives 20 and -20 canvas
  // units.
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*r, {60, 90}, nullptr, local));
  EXPECT_NEAR(local.x, 20, 1e-3f);
  EXPECT_NEAR(local.y, -20, 1e-3f);
  // On screen the rectangle is 50 pixels wide and high around (50, 100), so x runs from 25 to 75:
  // 70 is inside and 80 is not.
  EXPECT_TRUE(RectangleContainsScreenPoint(*r, {70, 120}));
  EXPECT_FALSE(RectangleContainsScreenPoint(*r, {80, 100}));
  Vec2 screen = WorldToScreenPoint(nullptr, r->GetNode()->Position());
  EXPECT_EQ(screen, Vec2(50, 100));
}

TEST_F(CanvasTest, AWorldSpaceRectangleIsFoundUnderAScreenPointThroughTheCamera) {
  Node* camNode = scene->CreateNode("cam");
  auto* cam = camNode->AddComponent<Camera>();
  Canvas* panel = MakeCanvas("Panel");
  panel->renderMode = CanvasRenderMode::WorldSpace;
  Node* n = panel->GetNode();
  n->SetLocalPosition({0, 0, 10});
  n->SetLocalScale(Vec3(0.01f));  // 100 canvas units to a metre
  n->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
  Frame();
  EXPECT_EQ(n->Position(), Vec3(0, 0, 10));  // a world-space canvas is not moved over the screen
  Vec2 local;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(*n->GetComponent<RectTransform>(), {540, 960}, cam, local));
  EXPECT_NEAR(local.x, 0, 1e-2f);
  EXPECT_NEAR(local.y, 0, 1e-2f);
  // (100, 50) is the top right corner in the canvas's own units, half its size from the centre.
  // One pixel inward must hit, two outward must miss.
  Vec2 corner = WorldToScreenPoint(cam, n->TransformPoint({100, 50, 0}));
  EXPECT_TRUE(RectangleContainsScreenPoint(*n->GetComponent<RectTransform>(), corner - Vec2(1), cam));
  EXPECT_FALSE(RectangleContainsScreenPoint(*n->GetComponent<RectTransform>(), corner + Vec2(2), cam));
}

}  // namespace

namespace {

// The loading screen's mask grows over the whole screen: from then on the scene under it
// is not drawn, and a see-through or smaller mask lets it show again.
TEST_F(CanvasTest, APlainImageOverTheWholeScreenCoversItOnlyWhileOpaqueAndLargeEnough) {
  Canvas* c = MakeCanvas();
  Image* mask = MakeImage(c->GetNode(), "mask", {0.5f, 0.5f}, {0, 0}, {600, 600});
  mask->color = {0.96f, 0.46f, 0.1f, 1};
  OverlayDrawList list;
  // The image is 600 high and the screen 1920, so it needs a scale of 3.2: 3.3 gives 1980 and
  // covers, 3.1 gives 1860 and does not. An alpha of 0.99 already lets the scene through.
  struct Case {
    float scale, alpha;
    bool covers;
  } cases[] = {{1, 1, false}, {5, 1, true}, {5, 0.99f, false}, {3.3f, 1, true}, {3.1f, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << k.scale << " alpha " << k.alpha);
    mask->GetNode()->SetLocalScale(Vec3(k.scale));
    mask->color.a = k.alpha;
    Frame();
    // The same list is filled again for each case, so a cover from the case before must not
    // remain.
    GetUiSystem(engine).BuildDrawList(list);
    EXPECT_EQ(list.ScreenCover().a >= 1, k.covers);
  }
}

}  // namespace
