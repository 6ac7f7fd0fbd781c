#include "platform/glyph_ink.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/pixels.h"

namespace kv {
namespace {

// A scaled font made the way the canvas makes the game's fonts.
cairo_scaled_font_t* GameFont(const char* family, int pixels, bool bold, bool italic) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  for (const char* option : {FC_EMBOLDEN, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER})
    FcPatternDel(match, option);
  FcPatternAddBool(match, FC_EMBOLDEN, bold ? FcTrue : FcFalse);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  cairo_matrix_t matrix, identity;
  cairo_matrix_init(&matrix, pixels, 0, italic ? -0.2 * pixels : 0, pixels, 0, 0);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &matrix, &identity, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  return font;
}

// Text laid from kept glyphs must be Cairo's own drawing to the pixel:
// every face and style the game uses, lines whose glyphs overlap, lines cut
// by every edge of the picture and lines mostly off it, over busy pixels.
TEST(GlyphInk, LaysTextExactlyAsCairoDraws) {
  struct Style {
    const char* family;
    bool bold, italic;
  };
  const Style styles[] = {{"IPAGothic", false, false}, {"IPAPGothic", true, false},
                          {"IPAGothic", true, true}, {"IPAPGothic", false, true}};
  const char* lines[] = {"Score 12345", "$50", "HP:100/100", "ff fi WAVY", "ijl1|!.,", "1位にRankIn★",
                         "ミッション完了", "弾薬 25/30 発", "AVAWATAY", "  ", "W"};
  // The HUD's sizes up to a long chain's figures.
  const int sizes[] = {8, 9, 11, 12, 13, 15, 16, 19, 23, 29, 36};
  // Kept for the whole test: the kept glyphs are the font's.
  cairo_scaled_font_t* fonts[std::size(styles)][std::size(sizes)];
  for (size_t s = 0; s < std::size(styles); ++s)
    for (size_t i = 0; i < std::size(sizes); ++i)
      fonts[s][i] = GameFont(styles[s].family, sizes[i], styles[s].bold, styles[s].italic);
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    const size_t s = rng() % std::size(styles);
    const Style& style = styles[s];
    const size_t size = rng() % std::size(sizes);
    const int pixels = sizes[size];
    cairo_scaled_font_t* font = fonts[s][size];
    const char* text = lines[rng() % std::size(lines)];
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    ASSERT_EQ(cairo_scaled_font_text_to_glyphs(font, 0, 0, text, int(std::char_traits<char>::length(text)),
                                               &glyphs, &count, nullptr, nullptr, nullptr),
              CAIRO_STATUS_SUCCESS);
    const int width = 20 + int(rng() % 200), height = 10 + int(rng() % 60);
    // The pen anywhere from well off the left and top to off the right
    // and bottom, on whole pixels as the canvas places it.
    const int pen_x = int(rng() % unsigned(width + 12 * pixels)) - 11 * pixels;
    const int pen_y = int(rng() % unsigned(height + 12 * pixels)) - 11 * pixels;
    for (int i = 0; i < count; ++i) glyphs[i].x += pen_x, glyphs[i].y += pen_y;

    BitmapPixels by_cairo(width, height), laid_here(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) by_cairo.Row(y)[x] = laid_here.Row(y)[x] = std::uint32_t(rng()) & kRgbMask;
    by_cairo.EndDirect();
    laid_here.EndDirect();
    const Colour colour = Rgb(int(rng() % 256), int(rng() % 256), int(rng() % 256));

    cairo_t* cr = by_cairo.Context();
    cairo_set_scaled_font(cr, font);
    SetSource(cr, colour);
    cairo_show_glyphs(cr, glyphs, count);
    by_cairo.BeginDirect();
    ASSERT_TRUE(LayGlyphs(laid_here, font, glyphs, count, colour));
    laid_here.BeginDirect();

    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(by_cairo.Row(y)[x] & kRgbMask, laid_here.Row(y)[x] & kRgbMask)
            << "\"" << text << "\" " << style.family << " " << pixels << " px bold " << style.bold << " italic "
            << style.italic << " pen " << pen_x << "," << pen_y << " on " << width << "x" << height << " at pixel "
            << x << "," << y;
    cairo_glyph_free(glyphs);
  }
  for (auto& sizes : fonts)
    for (cairo_scaled_font_t* font : sizes) cairo_scaled_font_destroy(font);
}

}  // namespace
}  // namespace kv
