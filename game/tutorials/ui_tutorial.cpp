/*
 * Shows, places and hides the tutorial message and the highlight circle with its background. A
 * world point is turned into screen pixels by the main camera, and those pixels are then turned
 * into a position on the canvas. Placing over a node also remembers that node and its offset,
 * which LateUpdate uses to place again each frame while followWorldTargets is on. Placing at a
 * plain screen point, moving the message to a fixed place or hiding forgets the node.
 */
#include "game/tutorials/ui_tutorial.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_utility.h"

namespace Game::Tutorials {

void UITutorial::Awake() {
  MonoSingleton::Awake();
  _cam = engine::Camera::Main(GetEngine());
}

engine::Camera* UITutorial::Cam() const {
  // The main camera may come after the overlay in the scene: taken again if it was not there yet.
  if (!_cam) const_cast<UITutorial*>(this)->_cam = engine::Camera::Main(GetEngine());
  return _cam.Get();
}

void UITutorial::PlaceOnCanvas(engine::Node* node, engine::Vec2 screenPosition) const {
  if (!node) return;
  // Without a canvas the pixels themselves serve as the position: (400, 300) becomes (400, 300,
  // 0).
  engine::Vec3 world(screenPosition, 0);
  if (engine::RectTransform* canvas = canvasRect.Get())
    engine::ScreenPointToWorldPointInRectangle(*canvas, screenPosition, nullptr, world);
  node->SetPosition(world);
}

// Changes only the text and visibility. The message keeps its parent, its position and any node it
// follows, so a caller can change the words without placing it again.
void UITutorial::ShowMessage(const std::string& text) {
  engine::Text* m = message.Get();
  if (!m) {
    engine::log::Error("UITutorial: no message text set; \"{}\" is not shown", text);
    return;
  }
  m->GetNode()->SetActive(true);
  m->SetText(text);
}

void UITutorial::ShowMessage(const std::string& text, engine::Vec2 screenPosition) {
  ShowMessage(text);
  // Forgotten here, or LateUpdate would pull the message back to the earlier node.
  _messageTarget = {};
  if (engine::Text* m = message.Get()) PlaceOnCanvas(m->GetNode(), screenPosition);
}

void UITutorial::ShowMessage(const std::string& text, engine::Node* target, engine::Vec3 worldOffset) {
  ShowMessage(text, GetScreenPosition(target, worldOffset));
  // Set after the call above, because the screen-point overload clears the target. With a null
  // target the message goes to the fallback point and follows nothing.
  _messageTarget = target;
  _messageOffset = worldOffset;
}

void UITutorial::MoveMessageUnder(engine::RectTransform* place) {
  engine::Text* m = message.Get();
  if (!m || !place) return;
  engine::Node* n = m->GetNode();
  // The place now governs the position; a target left set would let LateUpdate drag the message
  // off it.
  _messageTarget = {};
  n->SetParent(place->GetNode(), false);
  // Zero in the new parent's space puts the message exactly on the place, wherever it stood
  // before.
  n->SetLocalPosition({0, 0, 0});
}

void UITutorial::SetMessageAboveHighlight() { MoveMessageUnder(aboveMaskPosition.Get()); }
void UITutorial::SetMessageOnTop() { MoveMessageUnder(topMessagePosition.Get()); }

void UITutorial::HideMessage() {
  _messageTarget = {};
  if (engine::Text* m = message.Get()) m->GetNode()->SetActive(false);
}

engine::Vec2 UITutorial::GetScreenPosition(engine::Node* target, engine::Vec3 worldOffset) const {
  engine::Camera* cam = Cam();
  if (!target || !cam) {
    engine::log::Error("UITutorial: {}; the point falls at the screen's centre",
                       !target ? "no target node" : "no main camera");
    // Half the canvas size, scaled to pixels: a 1920 x 1080 canvas at scale 0.5 gives (480, 270).
    // The x scale serves both axes.
    return canvasRect ? engine::Vec2(canvasRect->Size()) * canvasRect->GetNode()->LossyScale().x * 0.5f
                      : engine::Vec2(0);
  }
  const engine::Vec3 p = cam->WorldToScreenPoint(target->Position() + worldOffset);
  return {p.x, p.y};
}

void UITutorial::Highlight(engine::Vec2 screenPosition) {
  if (engine::Node* b = highlightBackground.Get()) b->SetActive(true);
  engine::Node* c = highlightCircle.Get();
  // Shown before it is placed: coming back into the layout must not move it again.
  if (c) c->SetActive(true);
  PlaceOnCanvas(c, screenPosition);
  _highlightTarget = {};
}

void UITutorial::Highlight(engine::Node* target, engine::Vec3 worldOffset) {
  Highlight(GetScreenPosition(target, worldOffset));
  // As with the message, the target is stored last because the screen-point overload resets it.
  _highlightTarget = target;
  _highlightOffset = worldOffset;
}

// Runs after the ordinary updates, so the camera and targets have normally moved already. Hidden
// pieces and destroyed targets are skipped, which also avoids the error GetScreenPosition logs for
// a null target.
void UITutorial::LateUpdate() {
  if (!followWorldTargets) return;
  if (engine::Node* t = _highlightTarget.Get(); t && highlightCircle && highlightCircle->ActiveSelf())
    PlaceOnCanvas(highlightCircle.Get(), GetScreenPosition(t, _highlightOffset));
  if (engine::Node* t = _messageTarget.Get(); t && IsMessageShown())
    PlaceOnCanvas(message->GetNode(), GetScreenPosition(t, _messageOffset));
}

void UITutorial::HighlightUI(engine::RectTransform* rt) {
  if (!rt) {
    engine::log::Error("UITutorial: HighlightUI without an interface element; nothing is highlighted");
    return;
  }
  // The element's position goes to pixels and back through PlaceOnCanvas. No target is kept, so
  // the circle does not follow the element even with followWorldTargets on.
  Highlight(engine::WorldToScreenPoint(nullptr, rt->GetNode()->Position()));
}

void UITutorial::HideHighlight() {
  _highlightTarget = {};
  if (engine::Node* b = highlightBackground.Get()) b->SetActive(false);
  if (engine::Node* c = highlightCircle.Get()) c->SetActive(false);
}

bool UITutorial::IsMessageShown() const { return message && message->GetNode()->ActiveSelf(); }
// Both nodes must be set and active; a circle without its background does not count as a shown
// highlight.
bool UITutorial::IsHighlightShown() const {
  return highlightCircle && highlightCircle->ActiveSelf() && highlightBackground && highlightBackground->ActiveSelf();
}
std::string UITutorial::MessageText() const { return message ? message->GetText() : std::string(); }
// Read back from the circle's actual position, so it includes any move made by LateUpdate.
engine::Vec2 UITutorial::HighlightScreenPosition() const {
  return highlightCircle ? engine::WorldToScreenPoint(nullptr, highlightCircle->Position()) : engine::Vec2(0);
}

void UITutorial::Reflect(engine::reflect::TypeBuilder<UITutorial>& t) {
  t.Base<engine::Component>()
      .Field<&UITutorial::canvasRect>("canvasRect")
      .Field<&UITutorial::highlightCircle>("highlightCircle")
      .Field<&UITutorial::highlightBackground>("highlightBackground")
      .Field<&UITutorial::message>("message")
      .Field<&UITutorial::aboveMaskPosition>("aboveMaskPosition")
      .Field<&UITutorial::topMessagePosition>("topMessagePosition")
      .Field<&UITutorial::followWorldTargets>("followWorldTargets")
      .Method<&UITutorial::HideMessage>("HideMessage")
      .Method<&UITutorial::HideHighlight>("HideHighlight");
}

}  // namespace Game::Tutorials
