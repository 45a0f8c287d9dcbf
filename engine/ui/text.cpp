/*
 * Turns a UTF-8 string into lines, a preferred size and textured glyph quads. PreferredSize and
 * Populate both take their font from ResolvedFont and their lines from LayoutLines, and decode
 * them with Codepoints. Wrapping measures in canvas units at fontSize, while Populate works at the
 * pixel size on screen and scales the result back to units. No layout is kept between calls, so a
 * changed field shows in the next one.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/builder.h"
#include "engine/scene/node.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Decodes UTF-8; malformed bytes read as '?'.
std::vector<uint32_t> Codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    uint32_t cp = c;
    // The lead byte's top bits tell how many continuation bytes follow, and each of those adds six
    // bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if ((c & 0xe0) == 0xc0) extra = 1, cp = c & 0x1fu;
    else if ((c & 0xf0) == 0xe0) extra = 2, cp = c & 0x0fu;
    else if ((c & 0xf8) == 0xf0) extra = 3, cp = c & 0x07u;
    else if (c >= 0x80) extra = 99;
    // 99 marks a byte that cannot start a sequence, such as a continuation byte on its own.
    bool ok = extra != 99;
    for (size_t k = 1; ok && k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) ok = false;
      else cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3fu);
    }
    // Skips one byte only, so a good character after a broken sequence survives: C3 41 gives '?'
    // and then 'A'.
    if (!ok) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// Gives Advance each code point with its follower, or 0 at the end. Populate has to pass the same
// pairs, or its alignment would not fit the glyphs it places.
float LineWidth(Font& font, const std::string& line, float px) {
  std::vector<uint32_t> cps = Codepoints(line);
  float w = 0;
  for (size_t i = 0; i < cps.size(); ++i) w += font.Advance(cps[i], i + 1 < cps.size() ? cps[i + 1] : 0, px);
  return w;
}

}  // namespace

Font* Text::ResolvedFont() const {
  // A font that is set but not loaded gives null, not the default font; the text then measures
  // zero and draws nothing.
  if (font) return font->IsLoaded() ? font : nullptr;
  Engine* e = GetNode() && GetNode()->GetEngine() ? GetNode()->GetEngine() : Engine::Current();
  return e ? GetUiSystem(*e).DefaultFont() : nullptr;
}

// The result has at least one line, even for an empty text, and a trailing newline adds an empty
// one. The callers' size() - 1 relies on this.
std::vector<std::string> Text::LayoutLines(float width) const {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  Font* f = ResolvedFont();
  if (!wrap || !f || width <= 0) return lines;
  // Greedy wrapping at spaces; a word longer than the width keeps a line of its own.
  std::vector<std::string> wrapped;
  const float px = float(std::max(1, fontSize));
  for (const std::string& line : lines) {
    std::string current;
    size_t i = 0;
    // The bound includes size(), so a line ending in a space takes one more turn with an empty
    // word and keeps that space.
    while (i <= line.size()) {
      size_t sp = line.find(' ', i);
      std::string word = line.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      std::string candidate = current.empty() ? word : current + " " + word;
      // With a width of 100, a word that would take the line from 60 to 110 starts the next line,
      // and the space between them is dropped.
      if (!current.empty() && LineWidth(*f, candidate, px) > width) {
        wrapped.push_back(current);
        current = word;
      } else {
        current = candidate;
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    wrapped.push_back(current);
  }
  return wrapped;
}

Vec2 Text::PreferredSize() const {
  Font* f = ResolvedFont();
  if (!f) return Vec2(0);
  const float px = float(std::max(1, fontSize));
  // A width of 0 turns wrapping off, so only newlines break the text here, whatever `wrap` says.
  std::vector<std::string> lines = LayoutLines(0);
  float w = 0;
  for (const std::string& l : lines) w = std::max(w, LineWidth(*f, l, px));
  // Spacing counts between baselines only. Three lines with line height 48, spacing 1, ascent 38
  // and descent -10 take 48 * 2 + 48 = 144.
  float h = f->LineHeight(px) * lineSpacing * float(lines.size() - 1) + (f->Ascent(px) - f->Descent(px));
  return {w, h};
}

void Text::Populate(UiMesh& mesh, const Rect& rect, Color finalColor, float pixelsPerUnit) {
  Font* f = ResolvedFont();
  if (!f || text.empty()) return;
  const float ppu = pixelsPerUnit > 1e-4f ? pixelsPerUnit : 1.0f;
  // Glyphs are made at a whole pixel size: fontSize 40 at 1.5 pixels per unit gives 60, and
  // toUnits brings the quads back.
  const int px = std::max(1, int(std::lround(float(fontSize) * ppu)));
  const float toUnits = 1.0f / ppu;
  mesh.texture = f->Atlas(px);
  const uint32_t col = PackColor(finalColor);

  std::vector<std::string> lines = LayoutLines(rect.width);
  const float lineHeight = f->LineHeight(float(px)) * lineSpacing * toUnits;
  const float ascent = f->Ascent(float(px)) * toUnits, descent = f->Descent(float(px)) * toUnits;
  const float blockHeight = lineHeight * float(lines.size() - 1) + (ascent - descent);
  // Relies on the order of TextAnchor, three columns to a row: MiddleRight is 5, so row 1 and
  // column 2.
  const int row = int(alignment) / 3, column = int(alignment) % 3;
  // Y grows upwards. For a rectangle from 0 to 100 and a block 40 high, `top` is 100, 70 or 40.
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
  if (row == 2) top = rect.y + blockHeight;

  for (size_t li = 0; li < lines.size(); ++li) {
    std::vector<uint32_t> cps = Codepoints(lines[li]);
    float width = 0;
    for (size_t i = 0; i < cps.size(); ++i) width += f->Advance(cps[i], i + 1 < cps.size() ? cps[i + 1] : 0, float(px));
    width *= toUnits;
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - width;
    // Baselines on whole screen pixels keep small text crisp.
    float baseline = std::round((top - ascent - lineHeight * float(li)) * ppu) * toUnits;
    float pen = std::round(x * ppu);
    for (size_t i = 0; i < cps.size(); ++i) {
      Font::GlyphQuad q;
      f->Glyph(cps[i], px, q);
      // An empty quad adds no geometry, but the pen still moves on.
      if (q.x1 > q.x0 && q.y1 > q.y0)
        mesh.AddQuad(Vec2((pen + q.x0) * toUnits, baseline + q.y0 * toUnits),
                     Vec2((pen + q.x1) * toUnits, baseline + q.y1 * toUnits), Vec2(q.u0, q.v0), Vec2(q.u1, q.v1), col);
      pen += f->Advance(cps[i], i + 1 < cps.size() ? cps[i + 1] : 0, float(px));
    }
  }
}

void Text::Reflect(reflect::TypeBuilder<Text>& t) {
  t.Base<Graphic>()
      .Field<&Text::text>("text")
      .Field<&Text::font>("font")
      .Field<&Text::fontSize>("fontSize")
      .Range(1, 1000)
      .Field<&Text::alignment>("alignment")
      .Field<&Text::lineSpacing>("lineSpacing")
      .Range(0, 10)
      .Field<&Text::wrap>("wrap")
      .Method<&Text::SetText>("SetText");
}

}  // namespace engine
