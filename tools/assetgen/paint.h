// Shared drawing basics of the asset generator: colours, the fixed-seed
// random generator, Cairo pictures and outlined strokes.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <initializer_list>

namespace assetgen {

struct Rgb {
  double r, g, b;
};

constexpr Rgb Rgb8(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
Rgb Mix(Rgb a, Rgb b, double t);
void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);

struct Point {
  double x, y;
};

// Fixed seeds so every run draws the same bytes.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform(double lo, double hi);
  int Below(int n);

 private:
  uint64_t state_;
};

// A 32-bit ARGB picture with its Cairo context, cleared to transparent.
class Picture {
 public:
  Picture(int width, int height);
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  Picture& operator=(Picture&&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Rewrites every pixel (premultiplied ARGB words) through pixel(word&).
template <typename PixelFn>
void ForEachPixel(Picture& p, PixelFn pixel) {
  cairo_surface_flush(p.surface());
  unsigned char* data = cairo_image_surface_get_data(p.surface());
  const int stride = cairo_image_surface_get_stride(p.surface());
  for (int y = 0; y < p.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < p.width(); ++x) pixel(row[x]);
  }
  cairo_surface_mark_dirty(p.surface());
}

// Strokes the current path as a dark outline with the colour inside it, the
// way every sprite part is drawn, and clears the path.
void OutlinedStroke(cairo_t* cr, Rgb fill, Rgb outline, double width, double outline_width);
// Fills the current path and strokes its edge, then clears the path.
void FillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double outline_width);
void Line(cairo_t* cr, Point a, Point b);

struct Stop {
  double at;
  Rgb colour;
};
// Fills the rectangle with a top-to-bottom gradient through the stops.
void VerticalGradient(cairo_t* cr, double x, double y, double w, double h,
                      std::initializer_list<Stop> stops);

// Text in the installed Japanese Gothic face, set as a path: filled, with an
// optional outline drawn under the fill.
enum class Align { kLeft, kCentre, kRight };
double TextWidth(cairo_t* cr, const char* text, double size);
// Where the text starts so that x is its left edge, centre or right edge.
double TextLeft(cairo_t* cr, const char* text, double x, double size, Align align);
void Text(cairo_t* cr, const char* text, double x, double baseline, double size, Align align,
          Rgb fill, Rgb outline, double outline_width);

}  // namespace assetgen
