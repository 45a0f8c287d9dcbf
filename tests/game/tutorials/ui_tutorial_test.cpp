// The tutorial overlay over an interface built in code: a message placed at the top or
// above the highlight whatever the order of the calls, the highlight over a screen point,
// a world point and an interface element, hiding with nothing shown; and the bad inputs a
// lesson can meet (no enemy, no barrel, no overlay, no interface element): a clear error
// naming what is missing and a fallback that keeps the lesson going.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/tutorials/level1_tutorial.h"
#include "game/tutorials/level3_tutorial.h"
#include "game/tutorials/ui_tutorial.h"
#include "tests/game/support/game_test.h"

namespace {

using Game::Tutorials::UITutorial;

// Runs a UITutorial on an interface assembled by SetUp: a camera, a canvas, and the rectangles the
// overlay is wired to. SetUp keeps raw pointers to what it makes, and the tests read screen
// positions back through them, so they hold only while those nodes live. The first three tests
// call the overlay directly, some checks reading straight after the call and others after a
// Step(). The last test goes through the lesson components, which reach the overlay without being
// handed it, and ends by destroying it.
class Overlay : public gametest::GameTest {
 protected:
  void SetUp() override {
    scene = engine->Scenes().CreateScene("Main");
    engine::Node* cam = scene->CreateNode("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::Node* ui = scene->CreateNode("Interface");
    ui->AddComponent<engine::Canvas>();
    auto* canvasRect = ui->AddComponent<engine::RectTransform>();
    auto rect = [](engine::Node* n, engine::Vec2 min, engine::Vec2 max, engine::Vec2 at, engine::Vec2 size) {
      auto* r = n->AddComponent<engine::RectTransform>();
      r->SetAnchors(min, max);
      r->SetSizeDelta(size);
      r->SetAnchoredPosition(at);
      return r;
    };
    engine::Node* root = ui->CreateChild("Tutorial");
    // Anchors at opposite corners with no size delta stretch the rectangle over its parent, so the
    // root and the background both cover the canvas.
    rect(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    background = root->CreateChild("Background");
    rect(background, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    circle = root->CreateChild("Circle");
    // Both anchors sit in the parent's lower left corner, so the anchored position is measured
    // from there.
    rect(circle, {0, 0}, {0, 0}, {0, 0}, {300, 300});
    // A child of the circle, so it travels with the highlight: 290 above the circle's centre,
    // whatever point the circle is moved to.
    above = rect(circle->CreateChild("AboveMask"), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 290}, {1000, 240});
    // Tied to the middle of the top edge, 360 below it, and so unaffected by where the circle
    // goes.
    top = rect(root->CreateChild("TopMessage"), {0.5f, 1}, {0.5f, 1}, {0, -360}, {1000, 240});
    engine::Node* m = root->CreateChild("Message");
    rect(m, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 240});
    text = m->AddComponent<engine::Text>();
    // Its parent is the canvas and not the tutorial root, so highlighting it means matching an
    // element outside the overlay's own branch.
    button = rect(ui->CreateChild("Button"), {0, 0}, {0, 0}, {300, 200}, {200, 200});
    // The three parts start hidden, so anything a test finds shown was shown by a call it made.
    background->SetActive(false);
    circle->SetActive(false);
    m->SetActive(false);
    overlay = root->AddComponent<UITutorial>();
    // The references are filled in after AddComponent but before Step(), so the first frame
    // already finds them set.
    overlay->canvasRect = canvasRect;
    overlay->highlightCircle = circle;
    overlay->highlightBackground = background;
    overlay->message = text;
    overlay->aboveMaskPosition = above;
    overlay->topMessagePosition = top;
    Step();
  }
  engine::Vec2 MessageOnScreen() { return engine::Vec2(text->GetNode()->Position()); }
  engine::Scene* scene = nullptr;
  engine::Node *background = nullptr, *circle = nullptr;
  engine::RectTransform *above = nullptr, *top = nullptr, *button = nullptr;
  engine::Text* text = nullptr;
  UITutorial* overlay = nullptr;
};

TEST_F(Overlay, TheMessageGoesToTheTopOrAboveTheHighlightWhateverTheOrderOfTheCalls) {
  // The placement is asked for while no message is shown; ShowMessage has to honour it afterwards.
  overlay->SetMessageOnTop();
  overlay->ShowMessage("first");
  EXPECT_TRUE(overlay->IsMessageShown());
  EXPECT_EQ(MessageOnScreen(), engine::Vec2(top->GetNode()->Position()));
  overlay->ShowMessage("second");
  overlay->SetMessageOnTop();
  EXPECT_EQ(overlay->MessageText(), "second");
  EXPECT_EQ(MessageOnScreen(), engine::Vec2(top->GetNode()->Position()));

  // Above the highlight: set before the circle moves, it still ends up over the circle.
  overlay->SetMessageAboveHighlight();
  // The circle moves after the placement was chosen. With its centre at (400, 700), the mark above
  // it is at (400, 990), and the message must follow it there.
  overlay->Highlight(engine::Vec2(400, 700));
  Step();
  EXPECT_TRUE(overlay->IsHighlightShown());
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - engine::Vec2(400, 700)), 0.5f);
  EXPECT_LT(glm::length(MessageOnScreen() - engine::Vec2(400, 700 + 290)), 0.5f);
  overlay->HideMessage();
  EXPECT_FALSE(overlay->IsMessageShown());
}

TEST_F(Overlay, TheHighlightStandsOverAScreenPointAWorldPointOrAnInterfaceElement) {
  engine::Node* target = scene->CreateNode("Target");
  target->SetPosition({1, 0.5f, 8});
  // The offset is added to the target's position: (1, 0.5, 8) plus (0, 1, 0) is (1, 1.5, 8), the
  // point projected directly through the camera below as an independent check.
  overlay->Highlight(target, {0, 1, 0});
  const engine::Vec2 expected = overlay->GetScreenPosition(target, {0, 1, 0});
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - expected), 0.5f);
  const engine::Vec3 p = engine::Camera::Main(*engine)->WorldToScreenPoint({1, 1.5f, 8});
  EXPECT_LT(glm::length(expected - engine::Vec2(p.x, p.y)), 0.01f);
  // The element takes over from the world point without HideHighlight in between.
  overlay->HighlightUI(button);
  Step();
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - engine::Vec2(button->GetNode()->Position())), 0.5f);
  overlay->HideHighlight();
  // ActiveSelf reads the node's own flag, so a hidden parent could not make these checks pass.
  EXPECT_FALSE(circle->ActiveSelf());
  EXPECT_FALSE(background->ActiveSelf());
  overlay->HideHighlight();  // with nothing shown
  EXPECT_FALSE(circle->ActiveSelf());
  EXPECT_FALSE(background->ActiveSelf());
}

TEST_F(Overlay, AWorldHighlightStaysPutUnlessAskedToFollowItsPoint) {
  engine::Node* target = scene->CreateNode("Target");
  target->SetPosition({0, 0, 8});
  overlay->Highlight(target, {0, 0, 0});
  const engine::Vec2 first = overlay->HighlightScreenPosition();
  // The target moves two units sideways while followWorldTargets still has its default, so the
  // circle must stay at the point first computed.
  target->SetPosition({2, 0, 8});
  Step();
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - first), 0.5f) << "computed once per call";
  // Turned on after the Highlight call, so the overlay must have kept the target and its offset to
  // recompute the position on the next frame.
  overlay->followWorldTargets = true;
  Step();
  EXPECT_LT(glm::length(overlay->HighlightScreenPosition() - overlay->GetScreenPosition(target, {0, 0, 0})), 0.5f);
}

TEST_F(Overlay, MissingTargetsOfALessonAreNamedAndTheLessonGoesOnWithTheMessageOnTop) {
  // The capture is opened before InitTutorial because the errors are logged during that call.
  engine::log::Capture log;
  engine::Node* level = scene->CreateNode("Level3");
  auto* three = level->AddComponent<Game::Tutorials::Level3Tutorial>();
  three->InitTutorial();  // no barrel, no enemies, no weapon chooser
  EXPECT_TRUE(log.Contains("Level3Tutorial on 'Level3': no barrel set", engine::log::Level::Error));
  EXPECT_TRUE(log.Contains("Level3Tutorial: no weapon chooser at 'Main/Interface/WeaponChooser/Buttons'",
                           engine::log::Level::Error));
  // The message does not depend on the missing targets: it is shown, at the top, with no
  // highlight.
  EXPECT_EQ(overlay->MessageText(), "Touch to destroy");
  EXPECT_EQ(MessageOnScreen(), engine::Vec2(top->GetNode()->Position()));
  EXPECT_FALSE(overlay->IsHighlightShown());

  auto* one = scene->CreateNode("Level1")->AddComponent<Game::Tutorials::Level1Tutorial>();
  one->InitTutorial();
  EXPECT_TRUE(log.Contains("Level1Tutorial on 'Level1': no enemy set", engine::log::Level::Error));
  EXPECT_EQ(overlay->MessageText(), "Touch to kill");

  overlay->HighlightUI(nullptr);
  EXPECT_TRUE(log.Contains("UITutorial: HighlightUI without an interface element", engine::log::Level::Error));

  // No overlay at all: said once, and the lesson still records its start.
  engine->DestroyImmediate(overlay->GetNode());
  // A fresh capture, so the count below leaves out what was logged earlier in the test.
  engine::log::Capture second;
  one->InitTutorial();
  // The same component starts twice, yet the missing overlay may be reported once in total.
  one->InitTutorial();
  int errors = 0;
  // The comparison adds 1 for an entry holding the text and 0 otherwise.
  for (const auto& e : second.Entries()) errors += e.message.find("no tutorial overlay") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

}  // namespace
