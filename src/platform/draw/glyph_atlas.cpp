#include "platform/draw/glyph_atlas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace kv {

namespace {

// The IPA faces stand in for the game's Gothic faces (the same metrics).
constexpr const char* kFamilies[kFaceCount] = {"IPAPGothic", "IPAGothic"};

// Fixed room: the prepared fonts take about a third of it; sizes and
// characters met later take the rest. When it is full a new glyph is
// measured but drawn blank.
constexpr int kMaxFonts = 160;
constexpr std::size_t kStoreBytes = std::size_t(2) << 20;
constexpr std::uint32_t kGlyphSlots = 1u << 14;  // a power of two

struct GlyphSlot {
  std::uint32_t key = 0;  // font index << 21 | character, plus one; 0 = free
  Glyph glyph;
};

struct Atlas {
  FT_Library library = nullptr;
  FT_Face faces[kFaceCount] = {};
  bool faces_looked_up = false;
  SizedFont fonts[kMaxFonts];
  int font_count = 0;
  GlyphSlot slots[kGlyphSlots];
  std::uint32_t glyph_count = 0;
  std::uint8_t store[kStoreBytes];
  std::size_t store_used = 0;
  Glyph blank;
};

Atlas& TheAtlas() {
  static Atlas* atlas = new Atlas();  // lives as long as the process
  return *atlas;
}

// Fontconfig's match for a face: its family, and its file and index.
bool MatchFace(Face face, std::string* family, std::string* file, int* index) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamilies[int(face)]));
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (!match) return false;
  FcChar8* text = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) *family = reinterpret_cast<const char*>(text);
  if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) *file = reinterpret_cast<const char*>(text);
  if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  FcPatternDestroy(match);
  return true;
}

void OpenFaces(Atlas& a) {
  if (a.faces_looked_up) return;
  a.faces_looked_up = true;
  if (FT_Init_FreeType(&a.library) != 0) {
    std::fprintf(stderr, "kv: FreeType did not start; text is not drawn\n");
    a.library = nullptr;
    return;
  }
  for (int f = 0; f < kFaceCount; ++f) {
    std::string family, file;
    int index = 0;
    if (!MatchFace(Face(f), &family, &file, &index) || family != kFamilies[f]) {
      std::fprintf(stderr, "kv: font %s not found, drawing with \"%s\" (install fonts-ipafont-gothic)\n",
                   kFamilies[f], family.c_str());
    }
    if (file.empty() || FT_New_Face(a.library, file.c_str(), index, &a.faces[f]) != 0) a.faces[f] = nullptr;
  }
}

// Points at 96 DPI as the canvas takes them: MulDiv(points, 96, 72).
int PointsToPixels(int points) { return (std::abs(points) * 96 + 36) / 72; }

FT_Face Prepared(Atlas& a, const FontKey& key) {
  FT_Face face = a.faces[int(key.face)];
  if (!face) return nullptr;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(key.pixels));
  // Italic is a shear of a fifth of the height; the IPA faces have none.
  FT_Matrix shear = {0x10000, key.italic ? FT_Fixed(0x10000 / 5) : 0, 0, 0x10000};
  FT_Set_Transform(face, &shear, nullptr);
  return face;
}

// Coverage rows of the rendered glyph copied into the store.
void Keep(Atlas& a, const FT_Bitmap& bitmap, Glyph* g) {
  const std::size_t pitch = (std::size_t(bitmap.width) + 7) & ~std::size_t(7);
  const std::size_t bytes = pitch * bitmap.rows;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bytes == 0 || a.store_used + bytes > kStoreBytes ||
      bitmap.width > 0xFFFF || bitmap.rows > 0xFFFF) {
    g->width = g->height = 0;
    return;
  }
  g->width = std::uint16_t(bitmap.width);
  g->height = std::uint16_t(bitmap.rows);
  g->pitch = std::uint16_t(pitch);
  g->coverage = std::uint32_t(a.store_used);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    std::memcpy(a.store + a.store_used, bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch, bitmap.width);
    std::memset(a.store + a.store_used + bitmap.width, 0, pitch - bitmap.width);
    a.store_used += pitch;
  }
}

Glyph MakeGlyph(Atlas& a, const SizedFont& font, char32_t c) {
  Glyph g;
  FT_Face face = Prepared(a, font.key);
  if (!face) {
    g.advance = font.key.pixels / 2 * 64;
    return g;
  }
  // Light hinting keeps the outlines' shapes and snaps them to rows only.
  if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  // The regular glyph's whole-pixel advance; bold (the IPA faces have none:
  // it is made thicker here) moves the pen a twenty-fourth of the size more.
  g.advance = int((slot->advance.x + 32) & ~63);
  if (font.key.bold) {
    FT_GlyphSlot_Embolden(slot);
    g.advance += int(FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  g.left = std::int16_t(slot->bitmap_left);
  g.top = std::int16_t(slot->bitmap_top);
  Keep(a, slot->bitmap, &g);
  return g;
}

std::uint32_t SlotOf(std::uint32_t key) { return (key * 2654435761u) >> (32 - 14); }

}  // namespace

const SizedFont& FindFont(const FontKey& wanted) {
  Atlas& a = TheAtlas();
  FontKey key = wanted;
  key.pixels = std::clamp(key.pixels, 1, 400);
  for (int i = 0; i < a.font_count; ++i)
    if (a.fonts[i].key == key) return a.fonts[i];
  OpenFaces(a);
  // Out of room: the nearest font made so far serves.
  if (a.font_count == kMaxFonts) return a.fonts[kMaxFonts - 1];
  SizedFont& made = a.fonts[a.font_count];
  made.key = key;
  made.index = a.font_count++;
  // The cell from the face's design metrics, each part rounded on its own.
  made.ascent = int(std::lround(key.pixels * 0.86));
  made.height = key.pixels;
  if (FT_Face face = a.faces[int(key.face)]; face && face->units_per_EM > 0) {
    made.ascent = int(std::lround(double(key.pixels) * face->ascender / face->units_per_EM));
    made.height = made.ascent + int(std::lround(-double(key.pixels) * face->descender / face->units_per_EM));
  }
  return made;
}

const Glyph& FindGlyph(const SizedFont& font, char32_t c) {
  Atlas& a = TheAtlas();
  const std::uint32_t key = ((std::uint32_t(font.index) << 21) | (std::uint32_t(c) & 0x1FFFFF)) + 1;
  for (std::uint32_t i = SlotOf(key), n = 0; n < kGlyphSlots; i = (i + 1) & (kGlyphSlots - 1), ++n) {
    GlyphSlot& s = a.slots[i];
    if (s.key == key) return s.glyph;
    if (s.key != 0) continue;
    // Three quarters full: further glyphs are measured each time, drawn blank.
    if (a.glyph_count >= kGlyphSlots / 4 * 3) break;
    s.key = key;
    s.glyph = MakeGlyph(a, font, c);
    ++a.glyph_count;
    return s.glyph;
  }
  a.blank = MakeGlyph(a, font, c);
  a.blank.width = a.blank.height = 0;
  return a.blank;
}

const std::uint8_t* Coverage(const Glyph& g) { return TheAtlas().store + g.coverage; }

void PrepareFonts() {
  // The game's text sizes in points (and the controls' and dialogs' in
  // pixels), both faces, bold and not.
  constexpr int kPoints[] = {6, 7, 8, 9, 10, 12};
  constexpr int kPixels[] = {12, 15};
  const auto ascii = [](const SizedFont& f) {
    for (char32_t c = 0x20; c < 0x7F; ++c) FindGlyph(f, c);
  };
  for (int face = 0; face < kFaceCount; ++face) {
    for (bool bold : {true, false}) {
      for (int points : kPoints) ascii(FindFont({Face(face), PointsToPixels(points), bold, false}));
      for (int pixels : kPixels) ascii(FindFont({Face(face), pixels, bold, false}));
    }
  }
  ascii(FindFont({Face::Monospaced, PointsToPixels(12), true, true}));  // the mission clock
  // The chain figure grows a point every ten hits.
  for (int points = 13; points <= 40; ++points) {
    const SizedFont& f = FindFont({Face::Monospaced, PointsToPixels(points), true, false});
    for (char c : std::string_view("0123456789 Chain")) FindGlyph(f, char32_t(c));
  }
}

std::string MatchedFamily(Face face) {
  std::string family, file;
  int index = 0;
  MatchFace(face, &family, &file, &index);
  return family;
}

std::size_t AtlasBytesUsed() { return TheAtlas().store_used; }

}  // namespace kv
