#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/draw/laid_text.h"
#include "platform/files/text.h"

namespace kv {
namespace {

// The installed face's own glyphs, straight from FreeType: what a line of
// text must show, placed one whole-pixel advance after another from the
// cell's top-left, the baseline at the face's ascent.
class FaceGlyphs {
 public:
  explicit FaceGlyphs(const char* family) {
    FT_Init_FreeType(&library_);
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, want, &result);
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face_);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(want);
  }
  ~FaceGlyphs() {
    if (face_) FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  bool Found() const { return face_ != nullptr; }

  // Blends the text (UTF-8) into `out` (0xRRGGBB words, w x h) as the game
  // should: coverage a mixes the colour in as (c a + d (255 - a)) / 255.
  void Lay(const std::string& utf8, int pixels, bool bold, bool italic, int x, int y, std::uint32_t colour,
           std::vector<std::uint32_t>& out, int w, int h) {
    FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels));
    FT_Matrix shear = {0x10000, italic ? FT_Fixed(0x10000 / 5) : 0, 0, 0x10000};
    FT_Set_Transform(face_, &shear, nullptr);
    const int baseline = y + int(std::lround(double(pixels) * face_->ascender / face_->units_per_EM));
    std::u32string chars;
    for (size_t i = 0; i < utf8.size();) {
      const unsigned char b = static_cast<unsigned char>(utf8[i]);
      const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = n == 1 ? b : b & (0x7F >> n);
      for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
      chars += c;
      i += size_t(n);
    }
    long pen64 = 64L * x;  // the pen moves by the regular whole-pixel advance, a 24th of the size more in bold
    for (char32_t c : chars) {
      ASSERT_EQ(FT_Load_Char(face_, c, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP), 0);
      long advance = (face_->glyph->advance.x + 32) & ~63L;
      if (bold) {
        FT_GlyphSlot_Embolden(face_->glyph);
        advance += FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
      }
      const int pen = int((pen64 + 32) >> 6);
      ASSERT_EQ(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), 0);
      const FT_Bitmap& b = face_->glyph->bitmap;
      const int left = pen + face_->glyph->bitmap_left, top = baseline - face_->glyph->bitmap_top;
      for (int r = 0; r < int(b.rows); ++r)
        for (int col = 0; col < int(b.width); ++col) {
          const int px = left + col, py = top + r;
          const unsigned a = b.buffer[r * b.pitch + col];
          if (px < 0 || py < 0 || px >= w || py >= h || a == 0) continue;
          std::uint32_t& d = out[size_t(py * w + px)];
          std::uint32_t mixed = 0;
          for (int shift : {16, 8, 0}) {
            const unsigned cc = (colour >> shift) & 0xFF, dd = (d >> shift) & 0xFF;
            mixed |= ((cc * a + dd * (255 - a) + 127) / 255) << shift;
          }
          d = mixed;
        }
      pen64 += advance;
    }
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Lines of the HUD, the log, the result screen and English text, in the
// faces, sizes and weights the game draws them, some cut by the picture's
// sides: the canvas lays each exactly as the face's glyphs placed by their
// advances and blended.
TEST(LaidText, IsTheInstalledFacesGlyphsPlacedAndBlended) {
  struct Case {
    const char* game_face;
    const char* family;
    int pixels;
    bool bold, italic;
    int x, y;
    const char* text;
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic", 13, true, false, 4, 6, "HP:39/40  (EASY MODE)"},
      {"ＭＳ ゴシック", "IPAGothic", 16, true, true, 20, 4, "26秒"},
      {"ＭＳ ゴシック", "IPAGothic", 9, true, false, -7, 10, "MYSHOT X: 561 Y: 295"},
      {"ＭＳ Ｐゴシック", "IPAPGothic", 15, true, false, 3, 2, "■GAME CLEAR!! (NOMAL MODE)"},
      {"ＭＳ Ｐゴシック", "IPAPGothic", 12, true, false, 150, 20, "リトライすると、以降スコアランキング"},
      {"ＭＳ Ｐゴシック", "IPAPGothic", 13, false, false, 2, 18, "Mission clear: well done, gjpqy?"},
      {"ＭＳ Ｐゴシック", "IPAPGothic", 8, false, false, 180, -3, "Now playing: a tune"},
      {"ＭＳ Ｐゴシック", "IPAPGothic", 53, true, false, 120, 0, "40 Chain"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    FaceGlyphs face(k.family);
    ASSERT_TRUE(face.Found()) << "install fonts-ipafont-gothic";
    constexpr int kW = 240, kH = 40;
    constexpr std::uint32_t kBackground = 0x304050, kColour = 0xF0C828;
    Bitmap pic(kW, kH);
    Canvas& c = pic.canvas();
    c.SetBrushColour(Rgb(0x30, 0x40, 0x50));
    c.SetPenColour(Rgb(0x30, 0x40, 0x50));
    c.Rectangle(0, 0, kW, kH);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetFontName(Sjis(k.game_face));
    c.SetFontHeight(k.pixels);
    c.SetFontStyle(k.bold, k.italic);
    c.SetFontColour(Rgb(0xF0, 0xC8, 0x28));
    c.TextOut(k.x, k.y, Sjis(k.text));
    std::vector<std::uint32_t> want(size_t(kW * kH), kBackground);
    face.Lay(k.text, k.pixels, k.bold, k.italic, k.x, k.y, kColour, want, kW, kH);
    int differ = 0, inked = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Colour got = pic.Pixel(x, y);
        const std::uint32_t rgb = (std::uint32_t(RedOf(got)) << 16) | (std::uint32_t(GreenOf(got)) << 8) | BlueOf(got);
        differ += rgb != want[size_t(y * kW + x)];
        inked += want[size_t(y * kW + x)] != kBackground;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 20);
  }
}

// A line is decoded from CP932 as the system's converter decodes it, bytes
// the code page lacks included (each becomes U+FFFD and decoding goes on at
// the next byte).
TEST(LaidText, DecodesCp932AsTheConverterDoes) {
  const SizedFont& font = FindFont({Face::Proportional, 12, true, false});
  const unsigned char picks[] = {'A', ' ', '9', 0x81, 0x82, 0x83, 0x88, 0x9F, 0xE0, 0xEA, 0xFC, 0x40, 0x7F,
                                 0xA1, 0xB1, 0xDF, 0x80, 0xA0, 0xFD, 0xFF, 0x00, 0x3F, 0x9E, 0xEF};
  std::uint32_t seed = 5;
  for (int i = 0; i < 3000; ++i) {
    std::string sjis;
    const int length = 1 + i % 9;
    for (int k = 0; k < length; ++k) {
      seed = seed * 1103515245u + 12345u;
      sjis += char(picks[(seed >> 16) % sizeof picks]);
    }
    const LaidText& laid = Lay(font, sjis);
    const std::string utf8 = ToUtf8(sjis);
    std::vector<const Glyph*> want;
    for (size_t at = 0; at < utf8.size();) {
      const unsigned char b = static_cast<unsigned char>(utf8[at]);
      const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t c = n == 1 ? b : b & (0x7F >> n);
      for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[at + size_t(k)]) & 0x3F);
      want.push_back(&FindGlyph(font, c));
      at += size_t(n);
    }
    ASSERT_EQ(std::vector<const Glyph*>(laid.glyph_list, laid.glyph_list + laid.count), want) << Printable(sjis);
  }
}

// Regular widths are sums of whole-pixel advances, so a line and its halves
// measure alike; bold moves the pen a 24th of the size more a glyph (13
// pixels: 16 glyphs take 9 pixels more).
TEST(LaidText, WidthsAddUp) {
  Bitmap pic(10, 10);
  Canvas& c = pic.canvas();
  c.SetFontSize(10);
  c.SetFontStyle(false);
  EXPECT_EQ(c.TextWidth("SCORE > 4785 Pt."), c.TextWidth("SCORE > ") + c.TextWidth("4785 Pt."));
  const int regular_line = c.TextWidth("SELECT DIFFICULY");
  c.SetFontStyle(true);
  EXPECT_EQ(c.TextWidth("SELECT DIFFICULY"), regular_line + 9);
  c.SetFontStyle(false);
  const int regular = c.TextWidth("CHAIN BONUS");
  c.SetFontStyle(true);
  EXPECT_GT(c.TextWidth("CHAIN BONUS"), regular);
}

}  // namespace
}  // namespace kv
