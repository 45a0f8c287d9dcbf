/*
 * Turns the screen's insets into anchors when the component is enabled and again whenever the
 * insets or the screen size change.
 */
#include "engine/ui/safe_area.h"

#include "engine/reflect/builder.h"
#include "engine/scene/engine.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void SafeArea::Fit() {
  const Screen& screen = GetScreen(GetEngine());
  const ScreenInsets insets = screen.SafeInsets();
  if (insets == fitted_ && screen.Width() == fittedWidth_ && screen.Height() == fittedHeight_) return;
  RectTransform* rect = GetNode()->GetComponent<RectTransform>();
  // Returns before recording the insets, so the fit is tried again next frame.
  if (!rect) return;
  fitted_ = insets;
  fittedWidth_ = screen.Width();
  fittedHeight_ = screen.Height();
  const float w = float(screen.Width()), h = float(screen.Height());
  // Anchors are fractions: 50 of 1000 pixels at the left gives 0.05.
  rect->SetAnchors({insets.left / w, insets.bottom / h}, {1 - insets.right / w, 1 - insets.top / h});
  rect->SetSizeDelta({0, 0});
  rect->SetAnchoredPosition({0, 0});
}

void SafeArea::Reflect(reflect::TypeBuilder<SafeArea>& t) { t.Base<Component>(); }

}  // namespace engine
