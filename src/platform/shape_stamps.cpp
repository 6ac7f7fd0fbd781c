#include "platform/shape_stamps.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/pixels.h"
#include "platform/stroke_raster.h"

namespace kv {

namespace {

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void PathEllipse(cairo_t* cr, double x1, double y1, double x2, double y2, int pen_width, Colour pen,
                 const Colour* brush) {
  // The outline runs through the centres of the box's outer pixels.
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double rx = std::max((x2 - x1 - 1) / 2.0, 0.25);
  const double ry = std::max((y2 - y1 - 1) / 2.0, 0.25);
  const double half_pen = pen_width / 2.0;
  if (half_pen >= std::min(rx, ry)) {
    // The pen covers the whole inside: one blob of pen colour, as GDI draws
    // it (stroking so small a path leaves holes).
    EllipsePath(cr, cx, cy, rx + half_pen, ry + half_pen);
    SetSource(cr, pen);
    cairo_fill(cr);
    return;
  }
  EllipsePath(cr, cx, cy, rx, ry);
  if (brush) {
    SetSource(cr, *brush);
    cairo_fill_preserve(cr);
  }
  cairo_set_line_width(cr, pen_width);
  SetSource(cr, pen);
  cairo_stroke(cr);
}

void PathFrame(cairo_t* cr, double x1, double y1, double x2, double y2, int pen_width, Colour pen) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1);
  cairo_set_line_width(cr, pen_width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetSource(cr, pen);
  cairo_stroke(cr);
}

void PathLine(cairo_t* cr, double x0, double y0, double x1, double y1, int pen_width, Colour pen) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
  cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
  cairo_set_line_width(cr, std::max(pen_width, 1));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetSource(cr, pen);
  cairo_stroke(cr);
}

// A shape apart from its position: w and h are the box's size, or the
// line's run from its start (either sign). Cut by the picture's left or
// right edge, the rasteriser draws a shape's pixels by that edge a little
// unlike the whole shape's (cut by the top or bottom, it only leaves rows
// out): such a shape is stamped for its place across the picture, the
// picture's width and where its start lies on it.
struct Shape {
  Outline outline;
  int w, h;
  int pen_width;
  bool brush;
  int picture_width = 0;  // 0: not cut at the side
  int cut_x = 0;
};

// Draws the shape from (x1, y1) to (x2, y2) through the rasteriser.
void Trace(cairo_t* cr, Outline outline, double x1, double y1, double x2, double y2, int pen_width,
           Colour pen, const Colour* brush) {
  switch (outline) {
    case Outline::Ellipse: PathEllipse(cr, x1, y1, x2, y2, pen_width, pen, brush); break;
    case Outline::Frame: PathFrame(cr, x1, y1, x2, y2, pen_width, pen); break;
    case Outline::Line: PathLine(cr, x1, y1, x2, y2, pen_width, pen); break;
  }
}

// ---------------------------------------------------------------- stamps

// Shapes up to this size with pens up to this width are stamped. The pen
// reaches half its width beyond the path.
constexpr int kStampSide = 1000, kStampPen = 32;
// Lines go every way and length; only the short ones come back often.
constexpr int kStampLine = 48;
constexpr int kMargin = kStampPen / 2 + 2;
// Pictures up to this wide stamp their side-cut shapes; the key holds the
// shape's start from -kCutRoom on.
constexpr int kCutRoom = 4000, kWidestCutPicture = 4000;

enum class Ink : std::uint8_t { Pen, Brush };

// One run of pixels of a row, x from the shape's anchor.
struct Run {
  std::int16_t x, length;
  Ink ink;
};

struct Stamp {
  std::uint64_t key = 0;  // 0: a free slot
  int top = 0;            // first row, from the anchor
  int rows = 0;           // -1: drawn by the path rasteriser every time
  int left = 0, right = 0;  // columns reached, from the anchor
  int first_row = 0;        // row r's runs: runs[row_start[first_row + r] ...
};                          //   ... row_start[first_row + r + 1])

// Fixed pools filled as shapes first appear; when they are full they are
// emptied and filled again with the shapes drawn from then on.
constexpr int kStampSlots = 16384;  // a power of two
constexpr int kRowPool = 1 << 18, kRunPool = 1 << 18;
struct StampStore {
  Stamp slots[kStampSlots];
  int stamps = 0;
  int row_start[kRowPool + 1];
  int rows = 0;
  Run runs[kRunPool];
  int run_count = 0;
};

StampStore& Store() {
  static StampStore store;
  return store;
}

constexpr std::uint32_t kPenMark = 0xFF0000, kBrushMark = 0x0000FF;

// Every input the rasteriser's pixels depend on besides the position.
std::uint64_t StampKey(const Shape& s, cairo_line_join_t join, cairo_line_cap_t cap) {
  return std::uint64_t(1) << 63 | std::uint64_t(s.outline) | std::uint64_t(s.w + 1024) << 2 |
         std::uint64_t(s.h + 1024) << 13 | std::uint64_t(s.pen_width) << 24 |
         std::uint64_t(s.brush) << 30 | std::uint64_t(join) << 31 | std::uint64_t(cap) << 33 |
         std::uint64_t(s.cut_x + kCutRoom) << 36 | std::uint64_t(s.picture_width) << 49;
}

// Where the shape's anchor sits on the scratch picture.
int AnchorX(const Shape& s) { return s.picture_width ? s.cut_x : kMargin + (s.w < 0 ? -s.w : 0); }
int AnchorY(const Shape& s) { return kMargin + (s.h < 0 ? -s.h : 0); }

void Forget() {
  StampStore& store = Store();
  for (Stamp& s : store.slots) s = Stamp{};
  store.stamps = store.rows = store.run_count = 0;
}

// The picture a stamp is drawn on: one with room for the largest shape
// stamped, made once, or for a side-cut shape a strip exactly as wide as
// the picture that cuts it, made anew only when a shape needs more room.
// Only the rows a stamp clears are ever touched.
BitmapPixels& ScratchOf(bool strip, int width, int height) {
  constexpr int kRoom = kStampSide + 2 * kMargin;
  static std::unique_ptr<BitmapPixels> room, strips;
  if (!strip) {
    if (!room) room = std::make_unique<BitmapPixels>(kRoom, kRoom);
    return *room;
  }
  if (!strips || strips->width != width || strips->height < height)
    strips = std::make_unique<BitmapPixels>(width, std::max(strips ? strips->height : 0, height));
  return *strips;
}

// Draws the shape once onto a scratch picture and keeps its rows as runs.
// With the pools full it forgets every stamp and fails: the shape is drawn
// by the rasteriser this time and stamped the next.
bool MakeStamp(Stamp& st, const Shape& shape, cairo_line_join_t join, cairo_line_cap_t cap) {
  const bool strip = shape.picture_width > 0;
  // The room the shape is drawn in: its box, the pen's reach round it.
  const int width = strip ? shape.picture_width : std::abs(shape.w) + 2 * kMargin;
  const int height = std::abs(shape.h) + 2 * kMargin;
  BitmapPixels& scratch = ScratchOf(strip, width, height);
  cairo_t* cr = scratch.Context();
  scratch.BeginDirect();
  unsigned char* data = scratch.data;
  const int stride = scratch.stride;
  std::fill(data, data + std::ptrdiff_t(stride) * height, 0);
  scratch.EndDirect();
  cairo_set_line_join(cr, join);
  cairo_set_line_cap(cr, cap);
  const int ax = AnchorX(shape), ay = AnchorY(shape);
  const Colour fill = FromPixel(kBrushMark), ink = FromPixel(kPenMark);
  const Colour* brush = shape.brush ? &fill : nullptr;
  // Ellipses come in many sizes, each drawn once: without Cairo's heap.
  if (shape.outline != Outline::Ellipse ||
      !RasteriseEllipse(scratch, ax, ay, ax + shape.w, ay + shape.h, shape.pen_width, ink, brush))
    Trace(cr, shape.outline, ax, ay, ax + shape.w, ay + shape.h, shape.pen_width, ink, brush);
  scratch.BeginDirect();

  StampStore& store = Store();
  const auto row = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
  };
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((row(y)[x] & kRgbMask) == 0) continue;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  if (bottom < 0) top = bottom = left = right = kMargin;  // nothing drawn
  // A shape touching the scratch edge might have been cut: not stamped
  // (a strip's sides are the picture's own).
  if (top == 0 || bottom == height - 1 || (!strip && (left == 0 || right == width - 1))) return false;
  const int rows = bottom - top + 1;
  if (store.rows + rows + 1 > kRowPool) {
    Forget();
    return false;
  }
  const int first_row = store.rows;
  int runs = store.run_count;
  for (int r = 0; r < rows; ++r) {
    store.row_start[first_row + r] = runs;
    const std::uint32_t* line = row(top + r);
    for (int x = left; x <= right;) {
      const std::uint32_t v = line[x] & kRgbMask;
      int end = x + 1;
      while (end <= right && (line[end] & kRgbMask) == v) ++end;
      if (v != 0) {
        if (runs == kRunPool) {
          Forget();
          return false;
        }
        store.runs[runs++] = {std::int16_t(x - ax), std::int16_t(end - x),
                              v == kPenMark ? Ink::Pen : Ink::Brush};
      }
      x = end;
    }
  }
  store.row_start[first_row + rows] = runs;
  store.rows += rows + 1;
  store.run_count = runs;
  st.top = top - ay;
  st.rows = rows;
  st.left = left - ax;
  st.right = right + 1 - ax;
  st.first_row = first_row;
  return true;
}

// The stamp for the shape under the context's stroke settings, made on
// first use; null when it cannot be kept.
const Stamp* FindStamp(const Shape& shape, cairo_t* target) {
  StampStore& store = Store();
  const cairo_line_join_t join = cairo_get_line_join(target);
  const cairo_line_cap_t cap = cairo_get_line_cap(target);
  const std::uint64_t key = StampKey(shape, join, cap);
  std::uint32_t i = std::uint32_t((key * 0x9E3779B97F4A7C15ull) >> 53);
  for (;; i = (i + 1) & (kStampSlots - 1)) {
    Stamp& s = store.slots[i];
    if (s.key == key) return s.rows < 0 ? nullptr : &s;
    if (s.key != 0) continue;
    if (store.stamps >= kStampSlots / 2) {
      Forget();
      return nullptr;
    }
    if (!MakeStamp(s, shape, join, cap)) {
      if (store.stamps == 0) return nullptr;  // forgotten: the slot is free again
      s.rows = -1;
    }
    s.key = key;
    ++store.stamps;
    return s.rows < 0 ? nullptr : &s;
  }
}

void DrawStamp(BitmapPixels& p, const Stamp& s, int x, int y, Colour pen, const Colour* brush) {
  const StampStore& store = Store();
  const std::uint32_t pen_pixel = ToPixel(pen), brush_pixel = brush ? ToPixel(*brush) : 0;
  const int from = std::max(0, -(y + s.top)), to = std::min(s.rows, p.height - (y + s.top));
  const int left = std::max(x + s.left, 0), right = std::min(x + s.right, p.width);
  if (from >= to || left >= right) return;
  p.BeginDirect();
  for (int r = from; r < to; ++r) {
    std::uint32_t* line = p.Row(y + s.top + r);
    const Run* run = store.runs + store.row_start[s.first_row + r];
    const Run* end = store.runs + store.row_start[s.first_row + r + 1];
    for (; run != end; ++run) {
      const int a = std::max(x + run->x, 0), b = std::min(x + run->x + run->length, p.width);
      if (a < b) std::fill(line + a, line + b, run->ink == Ink::Pen ? pen_pixel : brush_pixel);
    }
  }
  cairo_surface_mark_dirty_rectangle(p.surface, left, y + s.top + from, right - left, to - from);
  p.AddInk(left, y + s.top + from, right, y + s.top + to);
}

// Stamps the shape from (x1, y1) to (x2, y2), or has the rasteriser draw it.
void DrawShape(BitmapPixels& p, Outline outline, int x1, int y1, int x2, int y2, int pen_width,
               Colour pen, const Colour* brush) {
  // Lines come in every length and way; they are rasterised here rather
  // than stamped.
  if (outline == Outline::Line && RasteriseWideLine(p, x1, y1, x2, y2, pen_width, pen)) return;
  cairo_t* cr = p.Context();
  const long long w = 0LL + x2 - x1, h = 0LL + y2 - y1;
  const long long side = outline == Outline::Line ? kStampLine : kStampSide;
  // The pen reaches less than this beyond the path's box.
  const long long reach = pen_width / 2 + 2;
  const long long left = std::min(x1, x2) - reach, right = std::max(x1, x2) + reach;
  const long long top = std::min(y1, y2) - reach, bottom = std::max(y1, y2) + reach;
  if (right < 0 || left > p.width || bottom < 0 || top > p.height) return;  // all off the picture
  const bool side_cut = left < 0 || right > p.width;
  // An ellipse cut at the side would need a stamp for each place it is cut
  // at; it is rasterised here instead.
  if (side_cut && outline == Outline::Ellipse && RasteriseEllipse(p, x1, y1, x2, y2, pen_width, pen, brush))
    return;
  if (std::llabs(w) <= side && std::llabs(h) <= side && pen_width <= kStampPen &&
      (!side_cut || (p.width <= kWidestCutPicture && x1 >= -kCutRoom))) {
    Shape shape{outline, int(w), int(h), pen_width, brush != nullptr};
    if (side_cut) shape.picture_width = p.width, shape.cut_x = x1;
    if (const Stamp* s = FindStamp(shape, cr)) {
      DrawStamp(p, *s, x1, y1, pen, brush);
      return;
    }
  }
  TraceShape(p, outline, x1, y1, x2, y2, pen_width, pen, brush);
}

}  // namespace

void TraceShape(BitmapPixels& p, Outline outline, int x1, int y1, int x2, int y2, int pen_width,
                Colour pen, const Colour* brush) {
  Trace(p.Context(), outline, x1, y1, x2, y2, pen_width, pen, brush);
  // The pen reaches half its width beyond the path.
  const auto near = [](long long v) { return int(std::clamp(v, -(1LL << 24), 1LL << 24)); };
  const long long reach = pen_width / 2 + 2;
  p.AddInk(near(std::min(x1, x2) - reach), near(std::min(y1, y2) - reach),
           near(std::max(x1, x2) + reach), near(std::max(y1, y2) + reach));
}

void WideEllipse(BitmapPixels& p, int x1, int y1, int x2, int y2, int pen_width, Colour pen,
                 const Colour* brush) {
  DrawShape(p, Outline::Ellipse, x1, y1, x2, y2, pen_width, pen, brush);
}

void WideFrame(BitmapPixels& p, int x1, int y1, int x2, int y2, int pen_width, Colour pen) {
  DrawShape(p, Outline::Frame, x1, y1, x2, y2, pen_width, pen, nullptr);
  // Later strokes on this picture join their corners as the frame left it.
  cairo_set_line_join(p.Context(), CAIRO_LINE_JOIN_ROUND);
}

void WideLine(BitmapPixels& p, int x0, int y0, int x1, int y1, int pen_width, Colour pen) {
  DrawShape(p, Outline::Line, x0, y0, x1, y1, pen_width, pen, nullptr);
  cairo_set_line_cap(p.Context(), CAIRO_LINE_CAP_ROUND);
}

}  // namespace kv
