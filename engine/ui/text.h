#pragma once
// Texts: one or more lines ("\n" breaks a line; `wrap` also breaks at spaces to
// fit the width) placed in the node's rectangle by the alignment.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class Font;

enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  Font* font = nullptr;   // null: the interface's default font
  int32_t fontSize = 40;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  bool wrap = false;

  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }
  // The font drawn with, loading the default one if needed; null if no font can be read.
  Font* ResolvedFont() const;
  // The lines as drawn into a rectangle `width` wide.
  std::vector<std::string> LayoutLines(float width) const;
  // Width of the widest line and height of all lines, in canvas units.
  Vec2 PreferredSize() const;

  void Populate(UiMesh& mesh, const Rect& rect, Color finalColor, float pixelsPerUnit) override;
  static void Reflect(reflect::TypeBuilder<Text>& t);
};

}  // namespace engine
