#pragma once
// The tutorials' layer over the game screen: a message that can stand over a point of the
// world, just above the highlight or at the top of the screen, and a highlight (a
// darkening background and a circle) over a point of the screen, of the world or of an
// interface element. Positions are worked out once per call: nothing follows a point
// that moves afterwards. Shown or hidden is the activity of the three nodes.

#include <string>

#include "engine/core/math.h"
#include "engine/reflect/fwd.h"
#include "game/foundation/singletons/singletons.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine

namespace Game::Tutorials {

class UITutorial : public Utils::MonoSingleton<UITutorial> {
 public:
  engine::Handle<engine::RectTransform> canvasRect;
  engine::Handle<engine::Node> highlightCircle;
  engine::Handle<engine::Node> highlightBackground;
  engine::Handle<engine::Text> message;
  // The message's places: it moves under one of them and stays there as it moves (the
  // place above the highlight sits on the circle, so it follows the next highlight).
  engine::Handle<engine::RectTransform> aboveMaskPosition;
  engine::Handle<engine::RectTransform> topMessagePosition;
  // Off: a highlight or message placed over a world point stays where it was put. On: it
  // stays over the point while the camera (or the point) moves, until the next placement.
  bool followWorldTargets = false;

  void ShowMessage(const std::string& text);
  void ShowMessage(const std::string& text, engine::Vec2 screenPosition);
  void ShowMessage(const std::string& text, engine::Node* target, engine::Vec3 worldOffset);
  void SetMessageAboveHighlight();
  void SetMessageOnTop();
  void HideMessage();

  // The screen point of the target's position plus the offset, through the main camera.
  engine::Vec2 GetScreenPosition(engine::Node* target, engine::Vec3 worldOffset) const;
  void Highlight(engine::Vec2 screenPosition);
  void Highlight(engine::Node* target, engine::Vec3 worldOffset);
  void HighlightUI(engine::RectTransform* rt);
  void HideHighlight();

  bool IsMessageShown() const;
  bool IsHighlightShown() const;
  std::string MessageText() const;
  // Where the circle stands, in screen pixels.
  engine::Vec2 HighlightScreenPosition() const;

  void Awake() override;
  void LateUpdate() override;
  static void Reflect(engine::reflect::TypeBuilder<UITutorial>& t);

 private:
  engine::Camera* Cam() const;
  void PlaceOnCanvas(engine::Node* node, engine::Vec2 screenPosition) const;
  void MoveMessageUnder(engine::RectTransform* place);
  engine::Handle<engine::Camera> _cam;
  engine::Handle<engine::Node> _highlightTarget, _messageTarget;
  engine::Vec3 _highlightOffset{0}, _messageOffset{0};
};

}  // namespace Game::Tutorials
