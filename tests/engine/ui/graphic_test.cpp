/*
 * Builds image and text meshes without a renderer and checks their geometry: covered area, corner
 * positions, texture coordinates and glyph bounds. Populate receives a rectangle, a colour and a
 * scale and fills a UiMesh, which the tests then measure. Text needs a node on a canvas and so
 * uses the UI fixture, while images, sprites and fonts are plain local objects. The remaining
 * tests load sprites and fonts from files, checking the error text on failure and the pixel size
 * and texture mapping on success.
 */
#include "tests/engine/ui/ui_fixture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;
using engine::test::UiFixture;

// Adds half the absolute cross product of two edges for each triangle. The absolute value makes
// winding irrelevant, but overlapping triangles count twice. For a 100 by 100 square split in two,
// each triangle gives 5000 and the sum is 10000. The index count must be a multiple of three.
float Area(const UiMesh& m) {
  float a = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
         r = m.vertices[m.indices[i + 2]].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST(ImageFill, AFilledImageCoversItsFillAmountOfTheRectangle) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.3f}, {FillMethod::Horizontal, 1, 0.3f},  {FillMethod::Vertical, 0, 0.7f},
      {FillMethod::Radial360, 0, 0.25f}, {FillMethod::Radial360, 2, 0.625f}, {FillMethod::Radial360, 1, 0.125f},
      {FillMethod::Radial360, 3, 1.0f},  {FillMethod::Radial360, 0, 0.0f},
  };
  // A square of area 10000 centred on the origin, so an amount of 0.3 should cover 3000, give or
  // take 50.
  const Rect rect{-50, -50, 100, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << c.origin << " amount " << c.amount);
    Image img;
    img.type = ImageType::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillAmount = c.amount;
    UiMesh mesh;
    img.Populate(mesh, rect, {1, 1, 1, 1}, 1);
    // Radial fills sweep angles, not area; on a square, eighths of a turn are eighths of the area.
    EXPECT_NEAR(Area(mesh), 10000 * c.amount, 10000 * 0.005f);
  }
}

TEST(ImageFill, HorizontalFillFromTheLeftKeepsTheLeftPartAndItsTextureCoordinates) {
  Image img;
  img.type = ImageType::Filled;
  img.fillMethod = FillMethod::Horizontal;
  img.fillAmount = 0.25f;
  UiMesh mesh;
  img.Populate(mesh, {0, 0, 100, 10}, {1, 1, 1, 1}, 1);
  // Stops here if the mesh is not a single quad, since the checks below index its corners
  // directly.
  ASSERT_EQ(mesh.vertices.size(), 4u);
  // A quarter of the width of 100 ends at x = 25, and u ends at 0.25 as well: the picture is cut
  // off, not squeezed into the smaller quad.
  EXPECT_FLOAT_EQ(mesh.vertices[2].position.x, 25);
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(mesh.vertices[0].uv.y, 1);  // bottom of the picture
}

class TextTest : public UiFixture {
 protected:
  // Runs for each test, after the fixture's base is constructed, and puts a 300 by 100 text at the
  // centre of a new canvas.
  Text* text =
      MakeRect(MakeCanvas()->GetNode(), "t", {0.5f, 0.5f}, {0, 0}, {300, 100})->GetNode()->AddComponent<Text>();
};

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapAtSpacesToFitTheWidth) {
  ASSERT_TRUE(text->ResolvedFont()) << "the default font ships in content/fonts";
  text->text = "one\ntwo three";
  // Without wrap only the newline splits the text.
  EXPECT_EQ(text->LayoutLines(1000), (std::vector<std::string>{"one", "two three"}));
  text->wrap = true;
  text->fontSize = 40;
  // At size 40, "two three" no longer fits in 120, so its space becomes a break and is dropped
  // from both lines.
  EXPECT_EQ(text->LayoutLines(120), (std::vector<std::string>{"one", "two", "three"}));
  text->text = "unbreakable";
  // A word wider than the limit stays whole on its own line; it is neither split nor dropped.
  EXPECT_EQ(text->LayoutLines(10), (std::vector<std::string>{"unbreakable"}));
}

TEST_F(TextTest, TheAlignmentPlacesTheGlyphsInTheRectangle) {
  text->text = "Hi";
  const Rect rect{-150, -50, 300, 100};
  auto extent = [&](TextAnchor a) {
    text->alignment = a;
    UiMesh mesh;
    text->Populate(mesh, rect, {1, 1, 1, 1}, 1);
    // The bounds start inverted, so the first vertex replaces both. An empty mesh would leave them
    // that way and fail the checks.
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& v : mesh.vertices) {
      lo = glm::min(lo, Vec2(v.position));
      hi = glm::max(hi, Vec2(v.position));
    }
    return std::pair{lo, hi};
  };
  // The rectangle runs from -150 to 150 across and from -50 to 50 upwards, so the upper edge is y
  // = 50. The horizontal tolerance of 4 allows for glyphs that do not start exactly at the edge.
  auto [ulLo, ulHi] = extent(TextAnchor::UpperLeft);
  EXPECT_NEAR(ulLo.x, -150, 4);
  EXPECT_LE(ulHi.y, 50);
  EXPECT_GT(ulHi.y, 20);
  auto [mcLo, mcHi] = extent(TextAnchor::MiddleCenter);
  // Left and right bounds that mirror each other around x = 0 add up to zero.
  EXPECT_NEAR(mcLo.x + mcHi.x, 0, 4);
  auto [lrLo, lrHi] = extent(TextAnchor::LowerRight);
  EXPECT_NEAR(lrHi.x, 150, 4);
  EXPECT_GE(lrLo.y, -50);
  Vec2 one = text->PreferredSize();
  EXPECT_GT(one.x, 30);
  EXPECT_NEAR(one.y, 40, 1);  // a line is the font size tall
  text->text = "Hi\nthere";
  EXPECT_GT(text->PreferredSize().y, one.y + 30);
}

TEST(ContentErrors, AMissingPictureOrFontNamesTheAssetTheFieldAndTheFile) {
  Sprite sprite;
  // The part after '#' names an asset inside the file, so the error points to /assets/fire/file.
  // The font's path below has no such part, and its pointer is just /file.
  sprite.SetPath("sprites/badges.json#fire");
  sprite.file = "sprites/no-such-picture.png";
  std::string error;
  EXPECT_FALSE(sprite.Load(&error));
  EXPECT_NE(error.find("sprites/badges.json: /assets/fire/file: 'sprites/no-such-picture.png'"), std::string::npos)
      << error;

  Font font;
  font.SetPath("fonts/title.json");
  font.file = "fonts/missing.ttf";
  EXPECT_FALSE(font.Load(&error));
  EXPECT_NE(error.find("fonts/title.json: /file: 'fonts/missing.ttf'"), std::string::npos) << error;
}

TEST(Sprite, APictureLoadsWithItsSizeAndAPartOfItMapsToItsTextureCoordinates) {
  ImageData img;
  img.width = 8;
  img.height = 4;
  // Four bytes for each of the 8 by 4 pixels.
  img.pixels.assign(8 * 4 * 4, 200);
  auto root = std::filesystem::temp_directory_path() / ("rs_ui_sprite_" + std::to_string(::getpid()));
  std::string path = (root / "sprites/test.png").string();
  ASSERT_TRUE(SavePng(path, img));
  AssetDatabase db(root);
  Sprite s;
  // Must precede Load, which finds the relative file name through the database's root.
  s.SetDatabase(&db);
  s.file = "sprites/test.png";
  ASSERT_TRUE(s.Load());
  EXPECT_EQ(s.PixelSize(), Vec2(8, 4));
  // Two of 8 columns and one of 4 rows are skipped, so the coordinates start at 2/8 and 1/4, both
  // 0.25, and end at 6/8 and 3/4, both 0.75. Until a rect is set, the size is that of the whole
  // picture.
  s.rect = {2, 1, 4, 2};
  EXPECT_EQ(s.PixelSize(), Vec2(4, 2));
  EXPECT_EQ(s.UvTopLeft(), Vec2(0.25f, 0.25f));
  EXPECT_EQ(s.UvBottomRight(), Vec2(0.75f, 0.75f));
  std::filesystem::remove_all(root);
}

}  // namespace
