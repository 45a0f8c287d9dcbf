/*
 * Checks, parses and rasterises a TrueType font. Load reads the file through the asset database,
 * inspects its table directory and only then hands the bytes to stb_truetype, which gives the
 * metrics and advances. Glyph and Atlas go through AtlasFor, which packs one texture for each
 * pixel size on first request and keeps it until the next successful Load. GlyphIndex ties the two
 * halves together: its numbering is the order in which AtlasFor lays out the packed glyphs, so
 * both must change together.
 */
#include "engine/ui/font.h"

#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/assets/asset_database.h"

#include "engine/core/log.h"
#include "engine/reflect/builder.h"

namespace engine {
namespace {

// Latin-1 and the few typographic marks game texts use.
constexpr int kAsciiFirst = 32, kAsciiCount = 95;
constexpr int kLatinFirst = 160, kLatinCount = 96;
// The position in this list is the glyph's slot after the two ranges, so AtlasFor must pack it in
// the same order. It is not const because stb_truetype takes the code points through a plain int
// pointer.
int g_extras[] = {0x2022, 0x2026, 0x20AC, 0x2122, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                  0x201D, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2665, 0x2713};
constexpr int kExtraCount = int(sizeof g_extras / sizeof g_extras[0]);

// Maps a code point to its slot in the atlas, or -1 when the atlas has none. ASCII fills slots 0
// to 94, Latin-1 95 to 190 and the extras follow from 191: 'A' (65) gives 33, 0xE9 (233) gives 95
// + 233 - 160 = 168, and 0x2022 gives 191.
int GlyphIndex(uint32_t cp) {
  if (cp >= uint32_t(kAsciiFirst) && cp < uint32_t(kAsciiFirst + kAsciiCount)) return int(cp) - kAsciiFirst;
  if (cp >= uint32_t(kLatinFirst) && cp < uint32_t(kLatinFirst + kLatinCount))
    return kAsciiCount + int(cp) - kLatinFirst;
  for (int i = 0; i < kExtraCount; ++i)
    if (uint32_t(g_extras[i]) == cp) return kAsciiCount + kLatinCount + i;
  return -1;
}

// Fonts stay well below this; a bigger file is not one we ship.
constexpr size_t kMaxFontBytes = size_t(32) << 20;

// Font files are big-endian. The bytes go through uint8_t first, as a signed char of 0x80 or more
// would otherwise spread its sign over the higher bits. Callers check that the bytes exist.
uint32_t Big32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
         uint32_t(uint8_t(d[at + 3]));
}
uint16_t Big16(const std::string& d, size_t at) { return uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1])); }

// The TrueType reader trusts its input, so the table directory is checked first:
// every table inside the file and the ones the reader needs present. Empty when fine.
std::string CheckTrueType(const std::string& d) {
  if (d.size() < 12) return d.empty() ? "is empty" : "is too short to be a TrueType font";
  size_t font = 0;
  // A collection holds several fonts; the offset of its first one is at byte 12. Load also opens
  // index 0, so the font checked here is the one used.
  if (d.compare(0, 4, "ttcf") == 0) {
    if (d.size() < 16 || Big32(d, 8) == 0) return "is a damaged font collection";
    font = Big32(d, 12);
    // Leaves at least the 12 header bytes after `font`; the subtraction cannot wrap because the
    // size was checked above.
    if (font > d.size() - 12) return "is a damaged font collection";
  }
  uint32_t version = Big32(d, font);
  if (version != 0x00010000u && d.compare(font, 4, "true") != 0 && d.compare(font, 4, "OTTO") != 0)
    return "is not a TrueType font";
  size_t tables = Big16(d, font + 4);
  // The directory is a 12-byte header and 16 bytes a table, so 10 tables need 172 bytes from
  // `font`.
  if (tables == 0 || font + 12 + tables * 16 > d.size()) return "is a truncated TrueType font (its table directory)";
  bool cmap = false, head = false, hhea = false, hmtx = false, glyf = false, loca = false, cff = false;
  for (size_t i = 0; i < tables; ++i) {
    size_t at = font + 12 + i * 16;
    std::string tag = d.substr(at, 4);
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap round and pass the test
    // below.
    uint64_t offset = Big32(d, at + 8), length = Big32(d, at + 12);
    if (offset + length > d.size()) return "is a truncated TrueType font (table '" + tag + "' runs past its end)";
    cmap |= tag == "cmap";
    head |= tag == "head" && length >= 54;
    hhea |= tag == "hhea" && length >= 36;
    hmtx |= tag == "hmtx";
    glyf |= tag == "glyf";
    loca |= tag == "loca";
    cff |= tag == "CFF ";
  }
  // Outlines come either as glyf with its loca index or as a CFF table; one of the two forms is
  // enough.
  if (!cmap || !head || !hhea || !hmtx || !((glyf && loca) || cff))
    return "is not a usable TrueType font (it lacks a table the reader needs)";
  return {};
}

bool ReadFontFile(const Asset& asset, const std::string& file, std::string& bytes, std::string& error) {
  const AssetDatabase* db = asset.Database();
  std::filesystem::path root = db ? db->ContentRoot() : AssetDatabase::ContentRootFromEnvironment();
  std::string reason;
  if (!AssetDatabase::ReadContentFile(root, file, bytes, reason, kMaxFontBytes)) {
    error = asset.FieldLocation("file") + ": '" + file + "' " + reason;
    return false;
  }
  if (std::string bad = CheckTrueType(bytes); !bad.empty()) {
    error = asset.FieldLocation("file") + ": '" + file + "' " + bad;
    return false;
  }
  return true;
}

}  // namespace

// `info` keeps a pointer into `ttf`, so the bytes must stay unchanged for as long as it is used.
// Load moves the owning pointer, which leaves both in place.
struct Font::Data {
  std::vector<unsigned char> ttf;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
};

struct Font::AtlasData {
  TextureSource texture;
  std::vector<stbtt_packedchar> chars;
  int width = 0, height = 0;
};

Font::Font() = default;
Font::~Font() = default;

bool Font::IsLoaded() const { return static_cast<bool>(data_); }

bool Font::Load(std::string* error) {
  std::string bytes, problem;
  if (!ReadFontFile(*this, file, bytes, problem)) {
    SetContentProblem(problem);
    if (error) *error = problem;
    return false;
  }
  // Built aside, so a failure below leaves the font loaded before, if there was one, in use.
  auto d = std::make_unique<Data>();
  d->ttf.assign(bytes.begin(), bytes.end());
  int offset = stbtt_GetFontOffsetForIndex(d->ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&d->info, d->ttf.data(), offset)) {
    problem = FieldLocation("file") + ": '" + file + "' is not a TrueType font";
    SetContentProblem(problem);
    if (error) *error = problem;
    return false;
  }
  SetContentProblem({});
  stbtt_GetFontVMetrics(&d->info, &d->ascent, &d->descent, &d->lineGap);
  data_ = std::move(d);
  // The old atlases show the previous file's glyphs. Pointers that Atlas returned earlier are
  // invalid from here on.
  atlases_.clear();
  return true;
}

void Font::OnEnable() {
  if (IsLoaded()) return;
  std::string error;
  if (!Load(&error)) log::Error("{}", error);
}

float Font::Ascent(float px) const {
  return data_ ? float(data_->ascent) * stbtt_ScaleForPixelHeight(&data_->info, px) : 0;
}
float Font::Descent(float px) const {
  return data_ ? float(data_->descent) * stbtt_ScaleForPixelHeight(&data_->info, px) : 0;
}
// The descent is negative, so subtracting it adds its depth. With ascent 1900, descent -500 and
// gap 100, a height of 24 scales by 24 / 2400 = 0.01 and gives 25. Without a font the pixel height
// itself serves, so lines still have a height.
float Font::LineHeight(float px) const {
  if (!data_) return px;
  return float(data_->ascent - data_->descent + data_->lineGap) * stbtt_ScaleForPixelHeight(&data_->info, px);
}

float Font::Advance(uint32_t cp, uint32_t next, float px) const {
  if (!data_) return 0;
  // Measures the same '?' that Glyph draws for a missing glyph, so the pen moves by the width of
  // what is shown.
  if (GlyphIndex(cp) < 0) cp = '?';
  float scale = stbtt_ScaleForPixelHeight(&data_->info, px);
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&data_->info, int(cp), &advance, &lsb);
  float a = float(advance) * scale;
  if (next) a += float(stbtt_GetCodepointKernAdvance(&data_->info, int(cp), int(next))) * scale;
  return a;
}

// Needs data_ to be set, which both callers check. The map owns each atlas through a pointer, so
// the returned reference survives the addition of other sizes.
Font::AtlasData& Font::AtlasFor(int px) {
  auto it = atlases_.find(px);
  if (it != atlases_.end()) return *it->second;
  auto atlas = std::make_unique<AtlasData>();
  atlas->chars.resize(size_t(kAsciiCount + kLatinCount + kExtraCount));
  // Grow the atlas until every glyph fits.
  for (int side = 128; side <= 4096; side *= 2) {
    std::vector<unsigned char> pixels(size_t(side) * size_t(side));
    stbtt_pack_context ctx;
    // One pixel of padding keeps neighbouring glyphs from bleeding into each other when sampled.
    // If packing cannot start, the atlas is stored with width 0, which Glyph tests.
    if (!stbtt_PackBegin(&ctx, pixels.data(), side, side, 0, 1, nullptr)) break;
    stbtt_pack_range ranges[3] = {};
    ranges[0].font_size = float(px);
    ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = atlas->chars.data();
    ranges[1].font_size = float(px);
    ranges[1].first_unicode_codepoint_in_range = kLatinFirst;
    ranges[1].num_chars = kLatinCount;
    ranges[1].chardata_for_range = atlas->chars.data() + kAsciiCount;
    ranges[2].font_size = float(px);
    ranges[2].array_of_unicode_codepoints = g_extras;
    ranges[2].num_chars = kExtraCount;
    ranges[2].chardata_for_range = atlas->chars.data() + kAsciiCount + kLatinCount;
    int ok = stbtt_PackFontRanges(&ctx, data_->ttf.data(), 0, ranges, 3);
    stbtt_PackEnd(&ctx);
    // Each attempt starts with blank pixels and rewrites the glyph boxes, so the size recorded
    // here must be that of the same attempt. The largest side is accepted whatever the result.
    if (ok || side == 4096) {
      ImageData img;
      img.width = img.height = side;
      img.channels = 1;
      img.pixels = std::move(pixels);
      atlas->width = atlas->height = side;
      atlas->texture.SetImage(std::move(img));
      break;
    }
  }
  AtlasData& ref = *atlas;
  atlases_[px] = std::move(atlas);
  return ref;
}

const TextureSource* Font::Atlas(int px) {
  if (!data_) return nullptr;
  return &AtlasFor(px).texture;
}

bool Font::Glyph(uint32_t cp, int px, GlyphQuad& q) {
  if (!data_ || px <= 0) return false;
  int index = GlyphIndex(cp);
  bool found = index >= 0;
  if (!found) index = GlyphIndex('?');
  AtlasData& a = AtlasFor(px);
  if (a.width == 0) return false;
  float x = 0, y = 0;
  stbtt_aligned_quad aq;
  stbtt_GetPackedQuad(a.chars.data(), a.width, a.height, index, &x, &y, &aq, 0);
  // stb_truetype's y grows downwards, so the signs flip and top and bottom swap: a box from -10 to
  // 2 becomes y0 = -2, y1 = 10. The texture rows keep their direction.
  q = {aq.x0, -aq.y1, aq.x1, -aq.y0, aq.s0, aq.t0, aq.s1, aq.t1};
  return found;
}

void Font::Reflect(reflect::TypeBuilder<Font>& t) { t.Base<Asset>().Field<&Font::file>("file"); }

}  // namespace engine
