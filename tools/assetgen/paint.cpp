/*
 * Implements the shared drawing helpers: linear colour mixing, a splitmix64 generator, an owning
 * wrapper for a Cairo image surface and its context, and helpers for outlined strokes and fills,
 * gradients and text. The stroke and fill helpers act on whatever path the caller has built and
 * use it up. Line only adds a segment and leaves the stroking to the caller. Text starts a fresh
 * path of its own.
 */
#include "paint.h"

#include <utility>

namespace assetgen {

// t is not clamped: 0 gives a, 1 gives b, and a value outside 0 to 1 goes past either end.
Rgb Mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Each call adds a fixed step to the state and scrambles the result, so a given seed always
// produces the same sequence.
uint64_t Rng::Next() {  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double Rng::Uniform(double lo, double hi) {
  // The top 53 bits divided by 2^53 fall in [0, 1), so the result lies in [lo, hi).
  return lo + (hi - lo) * static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53);
}

// n must be positive; the result lies in 0 to n-1.
int Rng::Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

// Members are initialised in declaration order, and surface_ is declared before cr_, so the
// context is always built on an existing surface.
Picture::Picture(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // Round caps and joins then apply to every stroke made through this context.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

// The null checks cover a moved-from Picture.
Picture::~Picture() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// The source is left holding nulls, so its destructor releases nothing.
Picture::Picture(Picture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

// The outline pass is wider by outline_width on each side: with width 3 and outline 1 it strokes
// at 5, then at 3 in the fill colour. stroke_preserve keeps the path for the second pass.
void OutlinedStroke(cairo_t* cr, Rgb fill, Rgb outline, double width, double outline_width) {
  cairo_set_line_width(cr, width + 2 * outline_width);
  SetColour(cr, outline);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, width);
  SetColour(cr, fill);
  cairo_stroke(cr);
}

// Half of the edge stroke lies over the filled area.
void FillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double outline_width) {
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, outline_width);
  SetColour(cr, outline);
  cairo_stroke(cr);
}

void Line(cairo_t* cr, Point a, Point b) {
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
}

void VerticalGradient(cairo_t* cr, double x, double y, double w, double h,
                      std::initializer_list<Stop> stops) {
  // The gradient runs from y to y+h, so stop offsets 0 and 1 fall on the rectangle's top and
  // bottom edges.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  for (const Stop& s : stops) {
    cairo_pattern_add_color_stop_rgb(p, s.at, s.colour.r, s.colour.g, s.colour.b);
  }
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

namespace {

void SelectFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "IPAPGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

}  // namespace

// The advance, not the ink width, is returned, so alignment follows the pen position.
double TextWidth(cairo_t* cr, const char* text, double size) {
  SelectFont(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  return e.x_advance;
}

double TextLeft(cairo_t* cr, const char* text, double x, double size, Align align) {
  const double w = TextWidth(cr, text, size);
  // For example, centring text 40 wide at x 100 starts it at 80.
  return align == Align::kLeft ? x : align == Align::kCentre ? x - w / 2 : x - w;
}

void Text(cairo_t* cr, const char* text, double x, double baseline, double size, Align align,
          Rgb fill, Rgb outline, double outline_width) {
  const double left = TextLeft(cr, text, x, size, align);
  // Clearing first keeps any leftover path from being filled along with the text.
  cairo_new_path(cr);
  cairo_move_to(cr, left, baseline);
  cairo_text_path(cr, text);
  if (outline_width > 0) {
    // Half of the stroke lies under the fill, so it is twice the outline.
    cairo_set_line_width(cr, 2 * outline_width);
    SetColour(cr, outline);
    cairo_stroke_preserve(cr);
  }
  // The fill is drawn last so it covers the inner half of the outline.
  SetColour(cr, fill);
  cairo_fill(cr);
}

}  // namespace assetgen
