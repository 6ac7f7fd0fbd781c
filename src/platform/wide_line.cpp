#include "platform/wide_line.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/pixels.h"

namespace kv {

namespace {

// Cairo's 24.8 fixed point, and its rounding of a sample position to a pixel.
using Fixed = std::int32_t;
constexpr int kOne = 256;
Fixed ToFixed(double v) { return Fixed(std::nearbyint(v * kOne)); }
int RoundDown(Fixed f) { return (f + 127) >> 8; }

struct Point {
  Fixed x, y;
};
struct Slope {
  Fixed dx, dy;
};

// Which way b turns from a; opposite vectors count a as the smaller.
int Compare(Slope a, Slope b) {
  const std::int64_t ady_bdx = std::int64_t(a.dy) * b.dx, bdy_adx = std::int64_t(b.dy) * a.dx;
  if (ady_bdx != bdy_adx) return ady_bdx < bdy_adx ? -1 : 1;
  const bool a_zero = a.dx == 0 && a.dy == 0, b_zero = b.dx == 0 && b.dy == 0;
  if (a_zero || b_zero) return a_zero == b_zero ? 0 : a_zero ? 1 : -1;
  if ((a.dx ^ b.dx) < 0 || (a.dy ^ b.dy) < 0) return a.dx > 0 || (a.dx == 0 && a.dy > 0) ? -1 : 1;
  return 0;
}

// The round pen: a polygon as fine as Cairo's default tolerance asks.
constexpr int kMostVertices = 96;
struct Pen {
  int width = 0;  // 0: not made yet
  int vertices = 0;
  std::array<Point, kMostVertices> at;
  std::array<Slope, kMostVertices> in, out;  // from the vertex before, to the one after
};

bool MakePen(Pen& pen, int width) {
  const double radius = width / 2.0, tolerance = 0.1;
  int n = 4;
  if (tolerance >= 4 * radius) {
    n = 1;
  } else if (tolerance < radius) {
    n = int(std::ceil(2 * M_PI / std::acos(1 - tolerance / radius)));
    n = std::max(n + n % 2, 4);
  }
  if (n > kMostVertices) return false;
  pen.vertices = n;
  for (int i = 0; i < n; ++i) {
    const double theta = 2 * M_PI * i / double(n);
    pen.at[size_t(i)] = {ToFixed(radius * std::cos(theta)), ToFixed(radius * std::sin(theta))};
  }
  for (int i = 0; i < n; ++i) {
    const Point prev = pen.at[size_t((i + n - 1) % n)], v = pen.at[size_t(i)], next = pen.at[size_t((i + 1) % n)];
    pen.in[size_t(i)] = {v.x - prev.x, v.y - prev.y};
    pen.out[size_t(i)] = {next.x - v.x, next.y - v.y};
  }
  pen.width = width;
  return true;
}

const Pen* PenOf(int width) {
  static std::array<Pen, 33> pens;  // by width; wider ones are made each time
  static Pen wide;
  Pen& pen = width < int(pens.size()) ? pens[size_t(width)] : wide;
  if (pen.width != width && !MakePen(pen, width)) return nullptr;
  return &pen;
}

// The pen's vertices met turning counter-clockwise from `in` to `out`.
void ActiveVertices(const Pen& pen, Slope in, Slope out, int& start, int& stop) {
  const int n = pen.vertices;
  int lo = 0, hi = n, i = (lo + hi) >> 1;
  do {
    if (Compare(in, pen.out[size_t(i)]) < 0) lo = i;
    else hi = i;
    i = (lo + hi) >> 1;
  } while (hi - lo > 1);
  if (Compare(in, pen.out[size_t(i)]) < 0 && ++i == n) i = 0;
  start = i;
  if (Compare(pen.in[size_t(i)], out) <= 0) {
    lo = i;
    hi = i + n;
    i = (lo + hi) >> 1;
    do {
      const int j = i >= n ? i - n : i;
      if (Compare(out, pen.out[size_t(j)]) > 0) hi = i;
      else lo = i;
      i = (lo + hi) >> 1;
    } while (hi - lo > 1);
    if (i >= n) i -= n;
  }
  stop = i;
}

// One end of the line: its point and the points half a pen to either side.
struct Face {
  Point ccw, point, cw;
  Slope along;
};

Face FaceAt(Point point, Slope along, double half_width) {
  double dx = along.dx / double(kOne), dy = along.dy / double(kOne);
  if (dx == 0) {
    dy = dy > 0 ? 1 : -1;
  } else if (dy == 0) {
    dx = dx > 0 ? 1 : -1;
  } else {
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
  }
  const Point side{ToFixed(-dy * half_width), ToFixed(dx * half_width)};
  return {{point.x + side.x, point.y + side.y}, point, {point.x - side.x, point.y - side.y}, along};
}

// The outline's edges, each a line between two points and the rows from
// `top` to `bottom` it bounds, with the way it winds.
struct Edge {
  Point p1, p2;
  Fixed top, bottom;
  int dir;
};

// Where a line through p1 and p2 meets the upright at x, and the level at y
// (Cairo's truncating fixed-point arithmetic).
Fixed YForX(Point p1, Point p2, Fixed x) {
  if (x == p1.x) return p1.y;
  if (x == p2.x) return p2.y;
  const Fixed dx = p2.x - p1.x;
  return dx == 0 ? p1.y : p1.y + Fixed(std::int64_t(x - p1.x) * (p2.y - p1.y) / dx);
}
Fixed XForY(Point p1, Point p2, Fixed y) {
  if (y == p1.y) return p1.x;
  if (y == p2.y) return p2.x;
  const Fixed dy = p2.y - p1.y;
  return dy == 0 ? p1.x : p1.x + Fixed(std::int64_t(y - p1.y) * (p2.x - p1.x) / dy);
}

struct Box {
  Point p1, p2;
  bool Holds(Point p) const { return p1.x <= p.x && p.x <= p2.x && p1.y <= p.y && p.y <= p2.y; }
};

constexpr int kMostEdges = 4 * kMostVertices + 16;
struct Outline {
  std::array<Edge, kMostEdges> edges;
  int count = 0;
  Point last{};
  // A line that overruns the picture is drawn within a limit box: edges
  // beyond its sides are moved onto them, and caps far outside are left out.
  bool limited = false;
  Box limit{}, cap_room{};

  void Start(Point p) { last = p; }
  void To(Point p, int dir) {
    Point a = last, b = p;
    last = p;
    if (a.y == b.y) return;  // level edges cross no sample row
    if (a.y > b.y) std::swap(a, b), dir = -dir;
    if (!limited) {
      Add(a, b, a.y, b.y, dir);
    } else if (b.y > limit.p1.y && a.y < limit.p2.y) {
      AddClipped(a, b, dir);
    }
  }
  void Add(Point a, Point b, Fixed top, Fixed bottom, int dir) {
    if (count < kMostEdges) edges[size_t(count++)] = {a, b, top, bottom, dir};
  }
  // The edge within the limit box: its part beyond a side is replaced by
  // that side over the same rows.
  void AddClipped(Point p1, Point p2, int dir) {
    const Box& l = limit;
    const Point bot_left{l.p1.x, l.p2.y}, top_right{l.p2.x, l.p1.y};
    Fixed top_y = std::max(p1.y, l.p1.y), bot_y = std::min(p2.y, l.p2.y);
    const Fixed left = std::min(p1.x, p2.x), right = std::max(p1.x, p2.x);
    if (l.p1.x <= left && right <= l.p2.x) {
      Add(p1, p2, top_y, bot_y, dir);
    } else if (right <= l.p1.x) {
      Add(l.p1, bot_left, top_y, bot_y, dir);
    } else if (l.p2.x <= left) {
      Add(top_right, l.p2, top_y, bot_y, dir);
    } else if ((p1.x <= p2.x) == (p1.y <= p2.y)) {  // down to the right
      Fixed left_y = top_y;
      if (left < l.p1.x) {
        left_y = YForX(p1, p2, l.p1.x);
        if (XForY(p1, p2, left_y) < l.p1.x) ++left_y;
      }
      left_y = std::min(left_y, bot_y);
      if (top_y < left_y) {
        Add(l.p1, bot_left, top_y, left_y, dir);
        top_y = left_y;
      }
      Fixed right_y = bot_y;
      if (right > l.p2.x) {
        right_y = YForX(p1, p2, l.p2.x);
        if (XForY(p1, p2, right_y) > l.p2.x) --right_y;
      }
      right_y = std::max(right_y, top_y);
      if (bot_y > right_y) {
        Add(top_right, l.p2, right_y, bot_y, dir);
        bot_y = right_y;
      }
      if (top_y != bot_y) Add(p1, p2, top_y, bot_y, dir);
    } else {  // down to the left
      Fixed right_y = top_y;
      if (right > l.p2.x) {
        right_y = YForX(p1, p2, l.p2.x);
        if (XForY(p1, p2, right_y) > l.p2.x) ++right_y;
      }
      right_y = std::min(right_y, bot_y);
      if (top_y < right_y) {
        Add(top_right, l.p2, top_y, right_y, dir);
        top_y = right_y;
      }
      Fixed left_y = bot_y;
      if (left < l.p1.x) {
        left_y = YForX(p1, p2, l.p1.x);
        if (XForY(p1, p2, left_y) < l.p1.x) --left_y;
      }
      left_y = std::max(left_y, top_y);
      if (bot_y > left_y) {
        Add(l.p1, bot_left, left_y, bot_y, dir);
        bot_y = left_y;
      }
      if (top_y != bot_y) Add(p1, p2, top_y, bot_y, dir);
    }
  }
  // The round cap at a face: the pen's vertices from along the line round
  // to back against it, about the face's point.
  void Cap(const Pen& pen, const Face& f, int dir) {
    if (!limited || cap_room.Holds(f.point)) {
      int start = 0, stop = 0;
      ActiveVertices(pen, f.along, {-f.along.dx, -f.along.dy}, start, stop);
      while (start != stop) {
        To({f.point.x + pen.at[size_t(start)].x, f.point.y + pen.at[size_t(start)].y}, dir);
        if (start-- == 0) start += pen.vertices;
      }
    }
    To(f.cw, dir);
  }
};

// A row's edge crossing: where, and which way it winds.
struct Crossing {
  Fixed x;
  int dir;
};

}  // namespace

bool RasteriseWideLine(BitmapPixels& p, int x0, int y0, int x1, int y1, int pen_width, Colour pen_colour) {
  if (x0 == x1 && y0 == y1) return false;
  const int width = std::max(pen_width, 1);
  if (std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > (1 << 20)) return false;
  const Pen* pen = PenOf(width);
  if (!pen) return false;
  if (pen->vertices <= 1) return true;  // so thin it draws nothing

  // The stroke's outline as Cairo builds it: the two sides, the far cap,
  // then the near cap, each a run of edges.
  const Point from{x0 * kOne + kOne / 2, y0 * kOne + kOne / 2}, to{x1 * kOne + kOne / 2, y1 * kOne + kOne / 2};
  const Slope along{to.x - from.x, to.y - from.y};
  const double half_width = width / 2.0;
  const Face first = FaceAt(from, along, half_width);
  Face last = first;
  last.point = to;
  last.ccw = {first.ccw.x + along.dx, first.ccw.y + along.dy};
  last.cw = {first.cw.x + along.dx, first.cw.y + along.dy};
  Face reversed = first;
  reversed.along = {-along.dx, -along.dy};
  std::swap(reversed.cw, reversed.ccw);

  static Outline outline;
  outline.count = 0;
  // Cairo's loose box for the stroke: the line's box widened by the pen,
  // or by the longest miter its join could make; when that box overruns
  // the picture, the stroke is limited to the part of it on the picture.
  cairo_t* cr = p.Context();
  const bool upright_or_level = along.dx == 0 || along.dy == 0;
  double spread = 0.5;
  if (cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER && !upright_or_level &&
      spread < M_SQRT2 * cairo_get_miter_limit(cr))
    spread = M_SQRT2 * cairo_get_miter_limit(cr);
  const Fixed grow = ToFixed(spread * width);
  const auto floor_px = [](Fixed f) { return f >> 8; };
  const auto ceil_px = [](Fixed f) { return -((-f) >> 8); };
  const int loose_x1 = floor_px(std::min(from.x, to.x) - grow), loose_y1 = floor_px(std::min(from.y, to.y) - grow);
  const int loose_x2 = ceil_px(std::max(from.x, to.x) + grow), loose_y2 = ceil_px(std::max(from.y, to.y) + grow);
  outline.limited = loose_x1 < 0 || loose_y1 < 0 || loose_x2 > p.width || loose_y2 > p.height;
  if (outline.limited) {
    const int lx1 = std::max(loose_x1, 0), ly1 = std::max(loose_y1, 0);
    const int lx2 = std::min(loose_x2, p.width), ly2 = std::min(loose_y2, p.height);
    if (lx1 >= lx2 || ly1 >= ly2) return true;  // nothing of it on the picture
    outline.limit = {{lx1 * kOne, ly1 * kOne}, {lx2 * kOne, ly2 * kOne}};
    outline.cap_room = {{outline.limit.p1.x - grow, outline.limit.p1.y - grow},
                        {outline.limit.p2.x + grow, outline.limit.p2.y + grow}};
  }
  outline.Start(first.ccw);
  outline.To(last.ccw, -1);
  outline.Cap(*pen, last, -1);
  outline.Start(first.cw);
  outline.Cap(*pen, reversed, -1);
  outline.Start(first.cw);
  outline.To(last.cw, 1);

  // Scan rows at their sample points, as the rasteriser's mono converter.
  int top = INT_MAX, bottom = INT_MIN;
  for (int i = 0; i < outline.count; ++i) {
    top = std::min(top, RoundDown(outline.edges[size_t(i)].top));
    bottom = std::max(bottom, RoundDown(outline.edges[size_t(i)].bottom));
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, p.height);
  const std::uint32_t ink = ToPixel(pen_colour);
  static std::array<Crossing, kMostEdges> row;
  p.BeginDirect();
  for (int y = top; y < bottom; ++y) {
    int n = 0;
    for (int i = 0; i < outline.count; ++i) {
      const Edge& e = outline.edges[size_t(i)];
      if (y < RoundDown(e.top) || y >= RoundDown(e.bottom)) continue;
      const std::int64_t dx = e.p2.x - e.p1.x, dy = e.p2.y - e.p1.y;
      const std::int64_t run = (std::int64_t(y) * kOne + 127 - e.p1.y) * dx;
      std::int64_t quo = run / dy;
      if ((run < 0) != (dy < 0) && run % dy != 0) --quo;
      Crossing c{Fixed(e.p1.x + (dx == 0 ? 0 : quo)), e.dir};
      int k = n++;
      for (; k > 0 && row[size_t(k - 1)].x > c.x; --k) row[size_t(k)] = row[size_t(k - 1)];
      row[size_t(k)] = c;
    }
    // Runs inside, joined across gaps of one pixel.
    std::uint32_t* line = p.Row(y);
    int winding = 0, start = INT_MIN;
    for (int k = 0; k < n; ++k) {
      const int end = RoundDown(row[size_t(k)].x);
      winding += row[size_t(k)].dir;
      if (winding == 0) {
        if (k + 1 < n && RoundDown(row[size_t(k + 1)].x) <= end + 1) continue;
        const int a = std::max(start, 0), b = std::min(end, p.width);
        if (a < b) std::fill(line + a, line + b, ink);
        start = INT_MIN;
      } else if (start == INT_MIN) {
        start = end;
      }
    }
  }
  const int reach = width / 2 + 2;
  const int left = std::max(std::min(x0, x1) - reach, 0), right = std::min(std::max(x0, x1) + reach, p.width);
  if (left < right && top < bottom) {
    cairo_surface_mark_dirty_rectangle(p.surface, left, top, right - left, bottom - top);
    p.AddInk(left, top, right, bottom);
  }
  return true;
}

}  // namespace kv
