#include "platform/draw/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/draw/pixels.h"

namespace kv {

namespace {

using Wide = long long;

// Paints one shape's spans, each cut to the clip box, marking their ink.
struct Painter {
  BitmapPixels& p;
  ClipBox clip;

  // Pixels left..right (both included) of row y.
  void Span(int y, Wide left, Wide right, std::uint32_t pixel) {
    if (y < clip.y1 || y >= clip.y2) return;
    const int from = int(std::max<Wide>(left, clip.x1));
    const int to = int(std::min<Wide>(right + 1, clip.x2));
    if (from >= to) return;
    std::fill(p.Row(y) + from, p.Row(y) + to, pixel);
    if (pixel != 0) p.AddRowInk(y, from, to);
  }
  void Dot(int x, int y, std::uint32_t pixel) { Span(y, x, x, pixel); }
};

// A run of pixels; empty when right < left.
struct Run {
  Wide left = 0, right = -1;
  bool Empty() const { return right < left; }
};

// The pixels x of one row whose centres lie within `reach` of the point
// at twice_centre / 2 across: |2x + 1 - twice_centre| <= 2 * reach (or <
// when `strict`). Working in doubled whole numbers keeps a shape exactly
// symmetric about its centre.
Run CentredRun(Wide twice_centre, double reach, bool strict) {
  const double twice_reach = 2.0 * reach;
  if (!(twice_reach >= 0.0) || twice_reach > 1e15) return {};
  Wide k = strict ? Wide(std::ceil(twice_reach)) - 1 : Wide(std::floor(twice_reach));
  const Wide parity = ((1 + twice_centre) % 2 + 2) % 2;  // of 2x + 1 - twice_centre
  if (((k - parity) % 2 + 2) % 2 != 0) --k;
  if (k < parity) return {};
  // 2x + 1 - twice_centre runs over -k .. k.
  return {(-k + twice_centre - 1) / 2, (k + twice_centre - 1) / 2};
}

// An ellipse centred at (twice_cx / 2, twice_cy / 2) with radii rx, ry: the
// run of row y.
struct EllipseRows {
  Wide twice_cx, twice_cy;
  double rx, ry;
  bool strict;

  Run Row(int y) const {
    if (rx <= 0.0 || ry <= 0.0) return {};
    const double v = double(2LL * y + 1 - twice_cy) / (2.0 * ry);  // height over the radius
    if (strict ? std::abs(v) >= 1.0 : std::abs(v) > 1.0) return {};
    return CentredRun(twice_cx, rx * std::sqrt(std::max(0.0, 1.0 - v * v)), strict);
  }
};

// A pen of even width sits half a pixel up and left of the path: in
// doubled coordinates, one less.
Wide EvenShift(int pen_width) { return pen_width % 2 == 0 ? 1 : 0; }

// The rows of an ellipse from top to bottom (exclusive), each handed to
// emit(y, shape, hole): the pen paints the shape less the hole, the brush
// the hole.
template <typename Emit>
void EllipseRowsOf(int x1, int y1, int x2, int y2, int pen_width, int top, int bottom, Emit emit) {
  if (pen_width <= 1) {
    // One-pixel pen: the outline is where a neighbouring row falls short.
    const EllipseRows e{Wide(x1) + x2, Wide(y1) + y2, (double(x2) - x1) / 2.0, (double(y2) - y1) / 2.0, false};
    Run above = e.Row(top - 1), here = e.Row(top);
    for (int y = top; y < bottom; ++y) {
      const Run below = e.Row(y + 1);
      Run hole;  // the first and last rows are all outline
      if (!above.Empty() && !below.Empty())
        hole = {std::max({here.left + 1, above.left, below.left}), std::min({here.right - 1, above.right, below.right})};
      emit(y, here, hole);
      above = here;
      here = below;
    }
    return;
  }
  const Wide shift = EvenShift(pen_width);
  const Wide twice_cx = Wide(x1) + x2 - shift, twice_cy = Wide(y1) + y2 - shift;
  const double rx = std::max((double(x2) - x1 - 1) / 2.0, 0.25);
  const double ry = std::max((double(y2) - y1 - 1) / 2.0, 0.25);
  const double half = pen_width / 2.0;
  const EllipseRows outer{twice_cx, twice_cy, rx + half, ry + half, false};
  const bool ring = half < std::min(rx, ry);
  const EllipseRows inner{twice_cx, twice_cy, ring ? rx - half : 0.0, ring ? ry - half : 0.0, true};
  Run above = outer.Row(top - 1), shape = outer.Row(top);
  for (int y = top; y < bottom; ++y) {
    const Run below = outer.Row(y + 1);
    // The hole keeps a pen pixel on every side of it, so where a thin
    // ellipse's ends are sharper than the pen is wide the ring still closes.
    Run hole = inner.Row(y);
    if (above.Empty() || below.Empty()) hole = {};
    if (!hole.Empty())
      hole = {std::max({hole.left, shape.left + 1, above.left, below.left}),
              std::min({hole.right, shape.right - 1, above.right, below.right})};
    emit(y, shape, hole);
    above = shape;
    shape = below;
  }
}

// The rows an ellipse may reach: its box and half the pen either way.
void EllipseReach(int y1, int y2, int pen_width, Wide* top, Wide* bottom) {
  const int reach = pen_width <= 1 ? 0 : pen_width / 2 + 1;
  *top = Wide(y1) - reach;
  *bottom = Wide(y2) + reach;
}

void PaintRow(Painter& out, int y, Run shape, Run hole, std::uint32_t pen, const std::uint32_t* brush) {
  if (shape.Empty()) return;
  if (hole.Empty()) {
    out.Span(y, shape.left, shape.right, pen);
    return;
  }
  out.Span(y, shape.left, hole.left - 1, pen);
  if (brush) out.Span(y, hole.left, hole.right, *brush);
  out.Span(y, hole.right + 1, shape.right, pen);
}

// The fight draws thousands of small ellipses of a few sizes a tick: the
// rows of each small shape are worked out once, for its box at the origin,
// and kept (moving a shape by whole pixels moves its pixels alike).
constexpr int kKeptSide = 64, kKeptPen = 32, kKeptRows = kKeptSide + kKeptPen + 2;
constexpr int kKeptShapes = 256;

struct KeptEllipse {
  std::uint32_t key = 0;  // 0: empty
  std::int16_t top = 0;  // of the first row, from the box's top
  std::int16_t rows = 0;
  std::int16_t runs[kKeptRows][4];  // shape left, right, hole left, right
};

const KeptEllipse& Kept(int w, int h, int pen_width) {
  static KeptEllipse* kept = new KeptEllipse[kKeptShapes];  // fixed for the process
  const int pen = std::max(pen_width, 1);
  const std::uint32_t key = std::uint32_t(w) | std::uint32_t(h) << 8 | std::uint32_t(pen) << 16 | 1u << 24;
  KeptEllipse& k = kept[((key * 2654435761u) >> 16) % kKeptShapes];
  if (k.key == key) return k;
  k.key = key;
  Wide top, bottom;
  EllipseReach(0, h, pen, &top, &bottom);
  k.top = std::int16_t(top);
  k.rows = std::int16_t(bottom - top);
  EllipseRowsOf(0, 0, w, h, pen, int(top), int(bottom), [&](int y, Run shape, Run hole) {
    std::int16_t* r = k.runs[y - top];
    r[0] = std::int16_t(shape.left), r[1] = std::int16_t(shape.right);
    r[2] = std::int16_t(hole.left), r[3] = std::int16_t(hole.right);
  });
  return k;
}

// A kept ellipse that lies wholly inside the clip, painted without cutting
// each span; its ink is marked once, over the rows and columns it reaches.
void PaintKeptWhole(BitmapPixels& p, const KeptEllipse& k, int x, int top, std::uint32_t pen,
                    const std::uint32_t* brush) {
  int left = 1 << 30, right = -(1 << 30);
  for (int i = 0; i < k.rows; ++i) {
    const std::int16_t* r = k.runs[i];
    if (r[1] < r[0]) continue;
    std::uint32_t* row = p.Row(top + i) + x;
    left = std::min(left, int(r[0]));
    right = std::max(right, r[1] + 1);
    if (r[3] < r[2]) {
      std::fill(row + r[0], row + r[1] + 1, pen);
      continue;
    }
    std::fill(row + r[0], row + r[2], pen);
    if (brush) std::fill(row + r[2], row + r[3] + 1, *brush);
    std::fill(row + r[3] + 1, row + r[1] + 1, pen);
  }
  if (left < right && (pen != 0 || (brush && *brush != 0))) p.AddInk(x + left, top, x + right, top + k.rows);
}

// Thin lines are walked pixel by pixel only near the picture, so a runaway
// end point cannot stall the tick; farther out the line is swept as a pen
// of width 1.
bool NearPicture(int x, int y) { return std::abs(x) <= 16384 && std::abs(y) <= 16384; }

void ThinLine(Painter& out, int x0, int y0, int x1, int y1, std::uint32_t pen) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    out.Dot(x0, y0, pen);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The stretch of one row that a disc of radius `reach` swept from a to b
// covers: the union of the discs at both ends and the band between them.
struct Sweep {
  double ax, ay, bx, by, reach;

  // Pixel centres X = x + 0.5 with low <= X <= high.
  static Run Pixels(double low, double high) {
    if (!(low <= high)) return {};
    return {Wide(std::ceil(std::max(low, -1e15) - 0.5)), Wide(std::floor(std::min(high, 1e15) - 0.5))};
  }
  static void Join(double* low, double* high, double l, double h) {
    if (!(l <= h)) return;
    *low = std::min(*low, l);
    *high = std::max(*high, h);
  }
  // Values of X for which lo <= a * X + c <= hi.
  static bool Solve(double a, double c, double lo, double hi, double* l, double* h) {
    if (a == 0.0) {
      if (c < lo || c > hi) return false;
      *l = -1e300, *h = 1e300;
      return true;
    }
    double p = (lo - c) / a, q = (hi - c) / a;
    if (p > q) std::swap(p, q);
    *l = p, *h = q;
    return true;
  }
  Run Row(int y) const {
    const double Y = y + 0.5;
    double low = 1e300, high = -1e300;
    for (const auto& [px, py] : {std::pair{ax, ay}, std::pair{bx, by}}) {
      const double d = Y - py, room = reach * reach - d * d;
      if (room >= 0.0) Join(&low, &high, px - std::sqrt(room), px + std::sqrt(room));
    }
    const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    double l1, h1, l2, h2;
    if (length > 0.0 &&
        Solve(-dy / length, dx / length * (Y - ay) + dy / length * ax, -reach, reach, &l1, &h1) &&
        Solve(dx, dy * (Y - ay) - dx * ax, 0.0, length * length, &l2, &h2)) {
      Join(&low, &high, std::max(l1, l2), std::min(h1, h2));
    }
    return Pixels(low, high);
  }
};

void SweepLine(Painter& out, int x0, int y0, int x1, int y1, int pen_width, std::uint32_t pen) {
  const double shift = pen_width % 2 == 0 ? 0.0 : 0.5;
  const Sweep s{x0 + shift, y0 + shift, x1 + shift, y1 + shift, pen_width / 2.0};
  const double top = std::min(s.ay, s.by) - s.reach, bottom = std::max(s.ay, s.by) + s.reach;
  const int from = int(std::clamp<double>(std::floor(top), out.clip.y1, out.clip.y2));
  const int to = int(std::clamp<double>(std::ceil(bottom) + 1, out.clip.y1, out.clip.y2));
  for (int y = from; y < to; ++y) {
    const Run r = s.Row(y);
    if (!r.Empty()) out.Span(y, r.left, r.right, pen);
  }
}

}  // namespace

ClipBox WholePicture(const BitmapPixels& p) { return {0, 0, p.width, p.height}; }

void PaintBox(BitmapPixels& p, ClipBox clip, int x1, int y1, int x2, int y2, std::uint32_t pixel) {
  Painter out{p, clip};
  for (int y = std::max(y1, clip.y1); y < std::min(y2, clip.y2); ++y) out.Span(y, x1, Wide(x2) - 1, pixel);
}

void PaintLine(BitmapPixels& p, ClipBox clip, int x0, int y0, int x1, int y1, int pen_width,
               std::uint32_t pen) {
  Painter out{p, clip};
  if (pen_width <= 1 && NearPicture(x0, y0) && NearPicture(x1, y1)) {
    ThinLine(out, x0, y0, x1, y1, pen);
  } else {
    SweepLine(out, x0, y0, x1, y1, std::max(pen_width, 1), pen);
  }
}

void PaintFrame(BitmapPixels& p, ClipBox clip, int x1, int y1, int x2, int y2, int pen_width,
                std::uint32_t pen) {
  Painter out{p, clip};
  if (pen_width <= 1) {
    for (int y : {y1, y2 - 1}) out.Span(y, x1, Wide(x2) - 1, pen);
    for (int y = std::max(y1 + 1, clip.y1); y < std::min(y2 - 1, clip.y2); ++y) {
      out.Dot(x1, y, pen);
      out.Dot(x2 - 1, y, pen);
    }
    return;
  }
  // Two sides swept across the rows they span, the top and bottom sides
  // (with the round corners) over theirs.
  const double shift = pen_width % 2 == 0 ? 0.0 : 0.5;
  const double left = x1 + shift, right = x2 - 1 + shift, top = y1 + shift, bottom = y2 - 1 + shift;
  const Sweep upper{left, top, right, top, pen_width / 2.0}, lower{left, bottom, right, bottom, pen_width / 2.0};
  const Sweep west{left, top, left, bottom, pen_width / 2.0}, east{right, top, right, bottom, pen_width / 2.0};
  const int from = int(std::clamp<double>(std::floor(top - pen_width), clip.y1, clip.y2));
  const int to = int(std::clamp<double>(std::ceil(bottom + pen_width) + 1, clip.y1, clip.y2));
  for (int y = from; y < to; ++y) {
    Run a = upper.Row(y), b = lower.Row(y);
    if (a.Empty()) std::swap(a, b);
    if (!b.Empty()) a = {std::min(a.left, b.left), std::max(a.right, b.right)};
    const Run w = west.Row(y), e = east.Row(y);
    if (!a.Empty()) {
      // A row crossing a top or bottom side is one run from side to side.
      out.Span(y, std::min({a.left, w.Empty() ? a.left : w.left}), std::max({a.right, e.Empty() ? a.right : e.right}), pen);
      continue;
    }
    if (!w.Empty() && !e.Empty() && w.right + 1 >= e.left) {
      out.Span(y, w.left, e.right, pen);
      continue;
    }
    if (!w.Empty()) out.Span(y, w.left, w.right, pen);
    if (!e.Empty()) out.Span(y, e.left, e.right, pen);
  }
}

void PaintEllipse(BitmapPixels& p, ClipBox clip, int x1, int y1, int x2, int y2, int pen_width,
                  std::uint32_t pen, const std::uint32_t* brush) {
  Painter out{p, clip};
  const Wide w = Wide(x2) - x1, h = Wide(y2) - y1;
  if (w <= kKeptSide && h <= kKeptSide && pen_width <= kKeptPen) {
    const KeptEllipse& k = Kept(int(w), int(h), pen_width);
    const int top = y1 + k.top;
    if (x1 - kKeptPen >= clip.x1 && x2 + kKeptPen <= clip.x2 && top >= clip.y1 && top + k.rows <= clip.y2) {
      PaintKeptWhole(p, k, x1, top, pen, brush);
      return;
    }
    const int from = std::max(0, clip.y1 - top), to = std::min<int>(k.rows, clip.y2 - top);
    for (int i = from; i < to; ++i) {
      const std::int16_t* r = k.runs[i];
      PaintRow(out, top + i, {x1 + Wide(r[0]), x1 + Wide(r[1])}, {x1 + Wide(r[2]), x1 + Wide(r[3])}, pen, brush);
    }
    return;
  }
  Wide top, bottom;
  EllipseReach(y1, y2, pen_width, &top, &bottom);
  EllipseRowsOf(x1, y1, x2, y2, pen_width, int(std::max<Wide>(top, clip.y1)), int(std::min<Wide>(bottom, clip.y2)),
                [&](int y, Run shape, Run hole) { PaintRow(out, y, shape, hole, pen, brush); });
}

}  // namespace kv
