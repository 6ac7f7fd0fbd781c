#include "controls_legend.h"

#include <cstddef>

#include "paint.h"

namespace assetgen {

namespace {

struct Control {
  const char* key;
  const char* second_key;  // under the first one, or empty
  const char* english;
  const char* japanese;
};

constexpr Control kMouseControls[] = {
    {"Mouse", "", "aim", "照準"},
    {"Left button", "", "fire", "射撃"},
    {"Right button", "", "scroll", "スクロール"},
    {"Space", "", "pause", "一時停止"},
};

constexpr Control kKeyControls[] = {
    {"Z  X  C", "", "menu", "メニュー"},
    {"V", "", "menu top", "メニューの最初"},
    {"F5", "", "reload the save", "セーブから再開"},
    {"Alt+Enter", "F11", "fullscreen", "全画面"},
};

constexpr double kRowHeight = 31, kPadding = 6;
constexpr double kTop = 8, kSideMargin = 6;
constexpr double kTextSize = 12;

constexpr Rgb kPanel = Rgb8(8, 6, 12);
constexpr Rgb kEdge = Rgb8(120, 96, 70);
constexpr Rgb kKeyInk = Rgb8(255, 220, 150);
constexpr Rgb kWordInk = Rgb8(240, 236, 228);
constexpr Rgb kJapaneseInk = Rgb8(206, 200, 192);

// Small text drawn with the font's hinting, so that it stays sharp at the
// picture's own size (text set as a path blurs below 14 pixels).
void SmallText(cairo_t* cr, const char* text, double x, double baseline, Rgb ink, bool right) {
  cairo_select_font_face(cr, "IPAPGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kTextSize);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  if (right) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    x -= e.x_advance;
  }
  SetColour(cr, ink);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, text);
}

// key_column: where the keys end; their meaning starts a little after.
template <std::size_t N>
void Panel(cairo_t* cr, double left, double width, double key_column, const Control (&controls)[N]) {
  const double height = 2 * kPadding + N * kRowHeight - 4;
  cairo_rectangle(cr, left + 0.5, kTop + 0.5, width, height);
  SetColour(cr, kPanel, 0.72);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SetColour(cr, kEdge, 0.8);
  cairo_stroke(cr);
  for (std::size_t i = 0; i < N; ++i) {
    const double row = kTop + kPadding + i * kRowHeight;
    const Control& c = controls[i];
    const double key_x = left + key_column, text_x = key_x + 8;
    if (*c.second_key) {
      SmallText(cr, c.key, key_x, row + 12, kKeyInk, true);
      SmallText(cr, c.second_key, key_x, row + 26, kKeyInk, true);
    } else {
      SmallText(cr, c.key, key_x, row + 19, kKeyInk, true);
    }
    SmallText(cr, c.english, text_x, row + 12, kWordInk, false);
    SmallText(cr, c.japanese, text_x, row + 26, kJapaneseInk, false);
  }
}

// The English panel: a row of 19 pixels a control (two for a control with
// a second key), the word beside its key.
constexpr double kEnglishRow = 19;

template <std::size_t N>
void EnglishPanel(cairo_t* cr, double left, double width, double key_column, const Control (&controls)[N]) {
  int rows = 0;
  for (const Control& c : controls) rows += *c.second_key ? 2 : 1;
  const double height = 2 * kPadding + rows * kEnglishRow - 2;
  cairo_rectangle(cr, left + 0.5, kTop + 0.5, width, height);
  SetColour(cr, kPanel, 0.72);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SetColour(cr, kEdge, 0.8);
  cairo_stroke(cr);
  double row = kTop + kPadding;
  for (const Control& c : controls) {
    const double key_x = left + key_column, text_x = key_x + 8;
    SmallText(cr, c.key, key_x, row + 13, kKeyInk, true);
    SmallText(cr, c.english, text_x, row + 13, kWordInk, false);
    row += kEnglishRow;
    if (*c.second_key) {
      SmallText(cr, c.second_key, key_x, row + 13, kKeyInk, true);
      row += kEnglishRow;
    }
  }
}

// The pad's rows, shown on the title while a pad is plugged in.
constexpr Control kPadAimControls[] = {
    {"Left stick", "", "aim", "照準"},
    {"Right stick", "", "fine aim", "微調整"},
    {"RT", "", "fire", "射撃"},
    {"LB  RB", "", "scroll", "スクロール"},
};

constexpr Control kPadButtonControls[] = {
    {"A  B  X", "", "menu", "メニュー"},
    {"Y", "", "menu top", "メニューの最初"},
    {"Start", "", "pause", "一時停止"},
    {"Back", "", "reload the save", "セーブから再開"},
    {"D-pad  A", "B", "choose, OK / no", "選択・決定 / 取消"},
};

// A legend's two panels: the left one by the picture's left edge, the right
// one by its right edge, each with the column where its keys end.
template <std::size_t L, std::size_t R>
void Legend(cairo_t* cr, bool english, const Control (&left)[L], double left_width, double left_keys,
            const Control (&right)[R], double right_width, double right_keys) {
  cairo_save(cr);
  const double right_x = 600 - 1 - kSideMargin - right_width;
  if (english) {
    EnglishPanel(cr, kSideMargin, left_width, left_keys, left);
    EnglishPanel(cr, right_x, right_width, right_keys, right);
  } else {
    Panel(cr, kSideMargin, left_width, left_keys, left);
    Panel(cr, right_x, right_width, right_keys, right);
  }
  cairo_restore(cr);
}

}  // namespace

void ControlsLegend(cairo_t* cr) { Legend(cr, false, kMouseControls, 158, 84, kKeyControls, 174, 68); }
void ControlsLegendEnglish(cairo_t* cr) { Legend(cr, true, kMouseControls, 158, 84, kKeyControls, 174, 68); }
void PadControlsLegend(cairo_t* cr) { Legend(cr, false, kPadAimControls, 158, 74, kPadButtonControls, 184, 62); }
void PadControlsLegendEnglish(cairo_t* cr) {
  Legend(cr, true, kPadAimControls, 158, 74, kPadButtonControls, 184, 62);
}

}  // namespace assetgen
