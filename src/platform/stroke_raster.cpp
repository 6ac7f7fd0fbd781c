#include "platform/stroke_raster.h"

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
double ToDouble(Fixed f) { return f / double(kOne); }
int RoundDown(Fixed f) { return (f + 127) >> 8; }
int FloorPixel(Fixed f) { return f >> 8; }
int CeilPixel(Fixed f) { return -((-f) >> 8); }

// The rasteriser's default flatness: how far a flattened curve or a pen
// polygon may stray from the true outline, in pixels.
constexpr double kTolerance = 0.1;

struct Point {
  Fixed x, y;
  bool operator==(const Point&) const = default;
};
struct Slope {
  Fixed dx, dy;
};
Slope SlopeOf(Point from, Point to) { return {to.x - from.x, to.y - from.y}; }
Point Moved(Point p, Slope s) { return {p.x + s.dx, p.y + s.dy}; }

// Which way b turns from a; opposite vectors count a as the smaller.
int Compare(Slope a, Slope b) {
  const std::int64_t ady_bdx = std::int64_t(a.dy) * b.dx, bdy_adx = std::int64_t(b.dy) * a.dx;
  if (ady_bdx != bdy_adx) return ady_bdx < bdy_adx ? -1 : 1;
  const bool a_zero = a.dx == 0 && a.dy == 0, b_zero = b.dx == 0 && b.dy == 0;
  if (a_zero || b_zero) return a_zero == b_zero ? 0 : a_zero ? 1 : -1;
  if ((a.dx ^ b.dx) < 0 || (a.dy ^ b.dy) < 0) return a.dx > 0 || (a.dx == 0 && a.dy > 0) ? -1 : 1;
  return 0;
}

struct Box {
  Point p1, p2;
  bool Holds(Point p) const { return p1.x <= p.x && p.x <= p2.x && p1.y <= p.y && p.y <= p2.y; }
  void Add(Point p) {
    p1 = {std::min(p1.x, p.x), std::min(p1.y, p.y)};
    p2 = {std::max(p2.x, p.x), std::max(p2.y, p.y)};
  }
};

// A whole-pixel rectangle [x1,x2) x [y1,y2).
struct Rect {
  int x1, y1, x2, y2;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
};

// ---------------------------------------------------------------- the pen

// The round pen: a polygon as fine as the flatness asks.
constexpr int kMostVertices = 96;
struct Pen {
  int width = 0;  // 0: not made yet
  int vertices = 0;
  std::array<Point, kMostVertices> at;
  std::array<Slope, kMostVertices> in, out;  // from the vertex before, to the one after
};

bool MakePen(Pen& pen, int width) {
  const double radius = width / 2.0;
  int n = 4;
  if (kTolerance >= 4 * radius) {
    n = 1;
  } else if (kTolerance < radius) {
    n = int(std::ceil(2 * M_PI / std::acos(1 - kTolerance / radius)));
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
    pen.in[size_t(i)] = SlopeOf(prev, v);
    pen.out[size_t(i)] = SlopeOf(v, next);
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
void CounterClockwiseVertices(const Pen& pen, Slope in, Slope out, int& start, int& stop) {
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

// The pen's vertices met turning clockwise from `in` to `out`.
void ClockwiseVertices(const Pen& pen, Slope in, Slope out, int& start, int& stop) {
  const int n = pen.vertices;
  int lo = 0, hi = n, i = (lo + hi) >> 1;
  do {
    if (Compare(pen.in[size_t(i)], in) < 0) lo = i;
    else hi = i;
    i = (lo + hi) >> 1;
  } while (hi - lo > 1);
  if (Compare(pen.in[size_t(i)], in) < 0 && ++i == n) i = 0;
  start = i;
  if (Compare(out, pen.out[size_t(i)]) >= 0) {
    lo = i;
    hi = i + n;
    i = (lo + hi) >> 1;
    do {
      const int j = i >= n ? i - n : i;
      if (Compare(pen.in[size_t(j)], out) > 0) hi = i;
      else lo = i;
      i = (lo + hi) >> 1;
    } while (hi - lo > 1);
    if (i >= n) i -= n;
  }
  stop = i;
}

// ---------------------------------------------------------------- the path

enum class Op : std::uint8_t { Move, Line, Curve };
struct PathOp {
  Op op;
  Point at[3];  // a curve's two controls and its end; else the point
};

// A path in device space, built with the rasteriser's own rules for what
// it keeps: a degenerate line is kept only right after the start, and a
// curve going nowhere becomes a line.
constexpr int kMostOps = 64;
struct Path {
  std::array<PathOp, kMostOps> ops;
  int count = 0;
  bool full = false;
  Point current{};
  bool has_current = false, needs_move = true;
  Box extents{};
  bool has_extents = false;
  bool rectilinear = true;  // every line upright or level, no curve
  bool has_curve = false;

  void Push(PathOp op) {
    if (count < kMostOps) ops[size_t(count++)] = op;
    else full = true;
  }
  Op LastOp() const { return count ? ops[size_t(count - 1)].op : Op::Move; }
  // The point before the last one.
  Point Penultimate() const {
    const PathOp& before = ops[size_t(count - 2)];
    return before.op == Op::Curve ? before.at[2] : before.at[0];
  }
  void MoveTo(Point p) {
    needs_move = true;
    has_current = true;
    current = p;
  }
  void ApplyMove() {
    if (!needs_move) return;
    needs_move = false;
    if (has_extents) {
      extents.Add(current);
    } else {
      extents = {current, current};
      has_extents = true;
    }
    Push({Op::Move, {current}});
  }
  void LineTo(Point p) {
    if (!has_current) return MoveTo(p);
    ApplyMove();
    if (LastOp() != Op::Move && p == current) return;
    if (LastOp() == Op::Line) {
      const Point before = Penultimate();
      if (before == current) {
        --count;  // the last line went nowhere
      } else {
        const Slope prev = SlopeOf(before, current), self = SlopeOf(current, p);
        const bool same_way = std::int64_t(prev.dy) * self.dx == std::int64_t(self.dy) * prev.dx;
        const bool backwards = std::int64_t(prev.dx) * self.dx + std::int64_t(prev.dy) * self.dy < 0;
        if (same_way && !backwards) --count;
      }
    }
    rectilinear = rectilinear && (current.x == p.x || current.y == p.y);
    current = p;
    extents.Add(p);
    Push({Op::Line, {p}});
  }
  void CurveTo(Point b, Point c, Point d);
};

// ---------------------------------------------------------------- curves

struct Knots {
  Point a, b, c, d;
};

// The points where the curve turns back in x or y, added to the box.
void AddCurveTurns(Box& box, const Knots& k) {
  const double x0 = ToDouble(k.a.x), y0 = ToDouble(k.a.y), x1 = ToDouble(k.b.x), y1 = ToDouble(k.b.y);
  const double x2 = ToDouble(k.c.x), y2 = ToDouble(k.c.y), x3 = ToDouble(k.d.x), y3 = ToDouble(k.d.y);
  double t[4];
  int t_count = 0;
  const auto add = [&](double t0) {
    if (0 < t0 && t0 < 1) t[t_count++] = t0;
  };
  const auto extremes = [&](double a, double b, double c) {
    if (a == 0) {
      if (b != 0) add(-c / (2 * b));
      return;
    }
    const double b2 = b * b, delta = b2 - a * c;
    if (delta > 0) {
      bool feasible;
      const double ab2 = 2 * a * b;
      if (ab2 >= 0) feasible = delta > b2 && delta < a * a + b2 + ab2;
      else if (-b / a >= 1) feasible = delta < b2 && delta > a * a + b2 + ab2;
      else feasible = delta < b2 || delta < a * a + b2 + ab2;
      if (feasible) {
        const double root = std::sqrt(delta);
        add((-b - root) / a);
        add((-b + root) / a);
      }
    } else if (delta == 0) {
      add(-b / a);
    }
  };
  extremes(-x0 + 3 * x1 - 3 * x2 + x3, x0 - 2 * x1 + x2, -x0 + x1);
  extremes(-y0 + 3 * y1 - 3 * y2 + y3, y0 - 2 * y1 + y2, -y0 + y1);
  box.Add(k.a);
  for (int i = 0; i < t_count; ++i) {
    const double t_1_0 = t[i], t_0_1 = 1 - t_1_0;
    const double t_2_0 = t_1_0 * t_1_0, t_0_2 = t_0_1 * t_0_1;
    const double t_3_0 = t_2_0 * t_1_0, t_2_1_3 = t_2_0 * t_0_1 * 3, t_1_2_3 = t_1_0 * t_0_2 * 3,
                 t_0_3 = t_0_1 * t_0_2;
    const double x = x0 * t_0_3 + x1 * t_1_2_3 + x2 * t_2_1_3 + x3 * t_3_0;
    const double y = y0 * t_0_3 + y1 * t_1_2_3 + y2 * t_2_1_3 + y3 * t_3_0;
    box.Add({ToFixed(x), ToFixed(y)});
  }
  box.Add(k.d);
}

void Path::CurveTo(Point b, Point c, Point d) {
  if (current == d && b == d && c == d) return LineTo(d);
  if (!has_current) MoveTo(b);
  ApplyMove();
  if (LastOp() == Op::Line && Penultimate() == current) --count;  // a line that went nowhere
  extents.Add(d);
  if (!extents.Holds(b) || !extents.Holds(c)) AddCurveTurns(extents, {current, b, c, d});
  current = d;
  rectilinear = false;
  has_curve = true;
  Push({Op::Curve, {b, c, d}});
}

// Whether the curve's control box meets the box.
bool CurveMeets(const Knots& k, const Box& box) {
  if (box.Holds(k.a) || box.Holds(k.b) || box.Holds(k.c) || box.Holds(k.d)) return true;
  Box hull{k.a, k.a};
  hull.Add(k.b);
  hull.Add(k.c);
  hull.Add(k.d);
  return !(hull.p2.x <= box.p1.x || hull.p1.x >= box.p2.x || hull.p2.y <= box.p1.y || hull.p1.y >= box.p2.y);
}

// A curve ready to be cut into lines: its slopes at either end, or false
// when it is no more than a line.
struct Spline {
  Knots knots;
  Slope initial, final;
};
bool MakeSpline(Spline& s, Point a, Point b, Point c, Point d) {
  if (a == b && c == d) return false;
  s.knots = {a, b, c, d};
  if (!(a == b)) s.initial = SlopeOf(a, b);
  else if (!(a == c)) s.initial = SlopeOf(a, c);
  else if (!(a == d)) s.initial = SlopeOf(a, d);
  else return false;
  if (!(c == d)) s.final = SlopeOf(c, d);
  else if (!(b == d)) s.final = SlopeOf(b, d);
  else return false;
  return true;
}

// How far the controls stray from the chord, squared.
double ChordErrorSquared(const Knots& k) {
  double bdx = ToDouble(k.b.x - k.a.x), bdy = ToDouble(k.b.y - k.a.y);
  double cdx = ToDouble(k.c.x - k.a.x), cdy = ToDouble(k.c.y - k.a.y);
  if (!(k.a == k.d)) {
    const double dx = ToDouble(k.d.x - k.a.x), dy = ToDouble(k.d.y - k.a.y);
    const double v = dx * dx + dy * dy;
    const auto off_chord = [&](double& px, double& py) {
      const double u = px * dx + py * dy;
      if (u <= 0) return;
      if (u >= v) {
        px -= dx;
        py -= dy;
      } else {
        px -= u / v * dx;
        py -= u / v * dy;
      }
    };
    off_chord(bdx, bdy);
    off_chord(cdx, cdy);
  }
  return std::max(bdx * bdx + bdy * bdy, cdx * cdx + cdy * cdy);
}

Point HalfWay(Point a, Point b) { return {a.x + ((b.x - a.x) >> 1), a.y + ((b.y - a.y) >> 1)}; }

// Cuts the curve in halves until each is flat enough, handing on each
// piece's start with the slope towards its first control, and at last the
// end with the final slope.
template <typename Sink>
void Flatten(const Spline& s, Sink&& sink) {
  Point last = s.knots.a;
  const double tolerance_squared = kTolerance * kTolerance;
  const auto into = [&](auto& self, Knots k) -> void {
    if (ChordErrorSquared(k) < tolerance_squared) {
      if (k.a == last) return;
      last = k.a;
      sink(k.a, SlopeOf(k.a, k.b));
      return;
    }
    const Point ab = HalfWay(k.a, k.b), bc = HalfWay(k.b, k.c), cd = HalfWay(k.c, k.d);
    const Point abbc = HalfWay(ab, bc), bccd = HalfWay(bc, cd), mid = HalfWay(abbc, bccd);
    self(self, Knots{k.a, ab, abbc, mid});
    self(self, Knots{mid, bccd, cd, k.d});
  };
  into(into, s.knots);
  sink(s.knots.d, s.final);
}

// ---------------------------------------------------------------- polygon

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

// A run of outline points, each joined to the next by an edge.
constexpr int kMostContourPoints = 4096;
struct Contour {
  int dir = 1;
  std::array<Point, kMostContourPoints> at;
  int count = 0;
  bool full = false;
  void Add(Point p) {
    if (count < kMostContourPoints) at[size_t(count++)] = p;
    else full = true;
  }
  Point& First() { return at[0]; }
  Point& Last() { return at[size_t(std::max(count - 1, 0))]; }
};

constexpr int kMostEdges = 2 * kMostContourPoints + 64;
struct Polygon {
  std::array<Edge, kMostEdges> edges;
  int count = 0;
  bool full = false;
  // A shape that overruns the picture is drawn within a limit box: edges
  // beyond its sides are moved onto them.
  bool limited = false;
  Box limit{};

  void Reset(bool limit_it, Box box) {
    count = 0;
    full = false;
    limited = limit_it;
    limit = box;
  }
  void AddEdge(Point a, Point b, int dir) {
    if (a.y == b.y) return;  // level edges cross no sample row
    if (a.y > b.y) std::swap(a, b), dir = -dir;
    if (!limited) {
      Add(a, b, a.y, b.y, dir);
    } else if (b.y > limit.p1.y && a.y < limit.p2.y) {
      AddClipped(a, b, dir);
    }
  }
  void AddContour(const Contour& c) {
    full = full || c.full;
    if (c.count <= 1) return;
    Point prev = c.at[0];
    for (int i = 0; i < c.count; ++i) {
      AddEdge(prev, c.at[size_t(i)], c.dir);
      prev = c.at[size_t(i)];
    }
  }
  void Add(Point a, Point b, Fixed top, Fixed bottom, int dir) {
    if (count < kMostEdges) edges[size_t(count++)] = {a, b, top, bottom, dir};
    else full = true;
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
};

// ---------------------------------------------------------------- stroker

// The stroke settings the pixels depend on: joins round or mitred, ends
// round or cut square at the path's end (the canvas sets no others).
struct Style {
  cairo_line_join_t join;
  cairo_line_cap_t cap;
  double miter_limit;
  int width;
};

// Where a stroke's piece ends: its point, the points half a pen to either
// side, and its direction.
struct Face {
  Point ccw, point, cw;
  Slope vector;
  double dx, dy;  // the direction as a unit vector
};

// The unit vector along (dx, dy), level and upright ones exactly.
void Normalise(double& dx, double& dy) {
  if (dx == 0) {
    dy = dy > 0 ? 1 : -1;
  } else if (dy == 0) {
    dx = dx > 0 ? 1 : -1;
  } else {
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
  }
}

Face FaceAt(Point point, Slope vector, double half_width) {
  Face f;
  f.dx = ToDouble(vector.dx);
  f.dy = ToDouble(vector.dy);
  Normalise(f.dx, f.dy);
  const Slope side{ToFixed(-f.dy * half_width), ToFixed(f.dx * half_width)};
  f.ccw = Moved(point, side);
  f.point = point;
  f.cw = {point.x - side.dx, point.y - side.dy};
  f.vector = vector;
  return f;
}

Face Reversed(const Face& f) {
  Face r = f;
  r.dx = -r.dx;
  r.dy = -r.dy;
  r.vector = {-r.vector.dx, -r.vector.dy};
  std::swap(r.cw, r.ccw);
  return r;
}

bool TurnsClockwise(const Face& in, const Face& out) { return Compare(in.vector, out.vector) < 0; }

// How far a stroke's pixels may reach beyond its path, in x and y.
double StrokeReach(const Style& style, bool rectilinear) {
  double expansion = 0.5;
  if (style.join == CAIRO_LINE_JOIN_MITER && !rectilinear && expansion < M_SQRT2 * style.miter_limit)
    expansion = M_SQRT2 * style.miter_limit;
  return expansion * style.width;
}

// Turns a path into the outline of its stroke: the two sides as contours,
// with joins, caps and the pen's fans where the path turns.
class Stroker {
 public:
  Stroker(Polygon& polygon, const Style& style, const Pen* pen, bool has_bounds, Box bounds)
      : polygon_(polygon), style_(style), pen_(pen), has_bounds_(has_bounds), bounds_(bounds) {
    half_width_ = style.width / 2.0;
    cusp_ = 1 - kTolerance / half_width_;
    cusp_ = cusp_ * cusp_ * 2 - 1;
    cw_.dir = 1;
    ccw_.dir = -1;
    cw_.count = ccw_.count = 0;
    cw_.full = ccw_.full = false;
  }

  void Run(const Path& path) {
    for (int i = 0; i < path.count; ++i) {
      const PathOp& op = path.ops[size_t(i)];
      switch (op.op) {
        case Op::Move: MoveTo(op.at[0]); break;
        case Op::Line: LineTo(op.at[0]); break;
        case Op::Curve: CurveTo(op.at[0], op.at[1], op.at[2]); break;
      }
    }
    AddCaps();
  }

 private:
  void AddFan(Slope in, Slope out, Point mid, bool clockwise, Contour& c) {
    if (has_bounds_ && !bounds_.Holds(mid)) return;
    int start = 0, stop = 0;
    if (clockwise) {
      ClockwiseVertices(*pen_, in, out, start, stop);
      while (start != stop) {
        c.Add({mid.x + pen_->at[size_t(start)].x, mid.y + pen_->at[size_t(start)].y});
        if (++start == pen_->vertices) start = 0;
      }
    } else {
      CounterClockwiseVertices(*pen_, in, out, start, stop);
      while (start != stop) {
        c.Add({mid.x + pen_->at[size_t(start)].x, mid.y + pen_->at[size_t(start)].y});
        if (start-- == 0) start += pen_->vertices;
      }
    }
  }

  void InnerJoin(const Face& in, const Face& out, bool clockwise) {
    Contour& inner = clockwise ? ccw_ : cw_;
    inner.Add(in.point);
    inner.Add(clockwise ? out.ccw : out.cw);
  }

  void OuterJoin(const Face& in, const Face& out, bool clockwise) {
    if (in.cw == out.cw && in.ccw == out.ccw) return;
    const Point inpt = clockwise ? in.cw : in.ccw, outpt = clockwise ? out.cw : out.ccw;
    Contour& outer = clockwise ? cw_ : ccw_;
    if (style_.join == CAIRO_LINE_JOIN_ROUND) {
      AddFan(in.vector, out.vector, in.point, clockwise, outer);
    } else {
      const double in_dot_out = in.dx * out.dx + in.dy * out.dy, ml = style_.miter_limit;
      if (2 <= ml * ml * (1 + in_dot_out)) {
        const double x1 = ToDouble(inpt.x), y1 = ToDouble(inpt.y), dx1 = in.dx, dy1 = in.dy;
        const double x2 = ToDouble(outpt.x), y2 = ToDouble(outpt.y), dx2 = out.dx, dy2 = out.dy;
        const double my = ((x2 - x1) * dy1 * dy2 - y2 * dx2 * dy1 + y1 * dx1 * dy2) / (dx1 * dy2 - dx2 * dy1);
        const double mx = std::fabs(dy1) >= std::fabs(dy2) ? (my - y1) * dx1 / dy1 + x1 : (my - y2) * dx2 / dy2 + x2;
        const double ix = ToDouble(in.point.x), iy = ToDouble(in.point.y);
        const double fdx1 = x1 - ix, fdy1 = y1 - iy, fdx2 = x2 - ix, fdy2 = y2 - iy;
        const double mdx = mx - ix, mdy = my - iy;
        const auto sign = [](double ax, double ay, double bx, double by) {
          const double c = ax * by - bx * ay;
          return c > 0 ? 1 : c < 0 ? -1 : 0;
        };
        if (sign(fdx1, fdy1, mdx, mdy) != sign(fdx2, fdy2, mdx, mdy)) {
          outer.Last() = {ToFixed(mx), ToFixed(my)};
          return;
        }
      }
    }
    outer.Add(outpt);
  }

  void AddCap(const Face& f, Contour& c) {
    if (style_.cap == CAIRO_LINE_CAP_ROUND) AddFan(f.vector, {-f.vector.dx, -f.vector.dy}, f.point, false, c);
    c.Add(f.cw);
  }

  void AddCaps() {
    if (has_initial_sub_path_ && !has_first_face_ && !has_current_face_ && style_.cap == CAIRO_LINE_CAP_ROUND) {
      // A path that goes nowhere: a dot as wide as the pen.
      const Face face = FaceAt(first_point_, {kOne, 0}, half_width_);
      AddCap(Reversed(face), ccw_);
      AddCap(face, ccw_);
      ccw_.Add(ccw_.First());
      polygon_.AddContour(ccw_);
      ccw_.count = 0;
      return;
    }
    if (has_current_face_) AddCap(current_, ccw_);
    polygon_.AddContour(ccw_);
    ccw_.count = 0;
    if (has_first_face_) {
      ccw_.Add(first_.cw);
      AddCap(Reversed(first_), ccw_);
      polygon_.AddContour(ccw_);
      ccw_.count = 0;
    }
    polygon_.AddContour(cw_);
    cw_.count = 0;
  }

  void MoveTo(Point p) {
    AddCaps();
    has_first_face_ = has_current_face_ = has_initial_sub_path_ = false;
    first_point_ = p;
    current_.point = p;
  }

  // The first face of a path's piece: joined to the piece before, or the
  // start of both sides.
  void StartPiece(const Face& start, bool join) {
    if (has_current_face_) {
      if (join) {
        const bool clockwise = TurnsClockwise(current_, start);
        OuterJoin(current_, start, clockwise);
        InnerJoin(current_, start, clockwise);
      }
    } else {
      if (!has_first_face_) {
        first_ = start;
        has_first_face_ = true;
      }
      has_current_face_ = true;
      cw_.Add(start.cw);
      ccw_.Add(start.ccw);
    }
  }

  void LineTo(Point p) {
    has_initial_sub_path_ = true;
    const Point from = current_.point;
    if (from == p) return;
    const Slope slope = SlopeOf(from, p);
    const Face start = FaceAt(from, slope, half_width_);
    StartPiece(start, has_current_face_ && Compare(current_.vector, start.vector) != 0);
    current_ = start;
    current_.point = p;
    current_.ccw = Moved(current_.ccw, slope);
    current_.cw = Moved(current_.cw, slope);
    cw_.Add(current_.cw);
    ccw_.Add(current_.ccw);
  }

  void SplineTo(Point p, Slope tangent) {
    Face face;
    if ((tangent.dx | tangent.dy) == 0) {
      face = Reversed(current_);
      const bool clockwise = TurnsClockwise(current_, face);
      AddFan(current_.vector, face.vector, current_.point, clockwise, clockwise ? cw_ : ccw_);
    } else {
      face = FaceAt(p, tangent, half_width_);
      if (face.dx * current_.dx + face.dy * current_.dy < cusp_) {
        const bool clockwise = TurnsClockwise(current_, face);
        const Slope step = SlopeOf(current_.point, face.point);
        current_.cw = Moved(current_.cw, step);
        cw_.Add(current_.cw);
        current_.ccw = Moved(current_.ccw, step);
        ccw_.Add(current_.ccw);
        AddFan(current_.vector, face.vector, current_.point, clockwise, clockwise ? cw_ : ccw_);
      }
      cw_.Add(face.cw);
      ccw_.Add(face.ccw);
    }
    current_ = face;
  }

  void CurveTo(Point b, Point c, Point d) {
    const Point a = current_.point;
    Spline spline;
    if ((has_bounds_ && !CurveMeets({a, b, c, d}, bounds_)) || !MakeSpline(spline, a, b, c, d))
      return LineTo(d);
    const Face face = FaceAt(a, spline.initial, half_width_);
    StartPiece(face, true);
    current_ = face;
    Flatten(spline, [this](Point p, Slope tangent) { SplineTo(p, tangent); });
  }

  Polygon& polygon_;
  const Style& style_;
  const Pen* pen_;
  bool has_bounds_;
  Box bounds_;
  double half_width_, cusp_;
  static Contour cw_, ccw_;
  Point first_point_{};
  bool has_initial_sub_path_ = false, has_current_face_ = false, has_first_face_ = false;
  Face current_{}, first_{};
};

Contour Stroker::cw_, Stroker::ccw_;

// Turns a path into the outline of its inside, each curve flattened.
void FillOutline(Polygon& polygon, const Path& path) {
  Point current{0, 0}, start{0, 0};
  const auto line_to = [&](Point p) {
    polygon.AddEdge(current, p, 1);
    current = p;
  };
  for (int i = 0; i < path.count; ++i) {
    const PathOp& op = path.ops[size_t(i)];
    switch (op.op) {
      case Op::Move:
        line_to(start);
        current = start = op.at[0];
        break;
      case Op::Line: line_to(op.at[0]); break;
      case Op::Curve: {
        Spline spline;
        if ((polygon.limited && !CurveMeets({current, op.at[0], op.at[1], op.at[2]}, polygon.limit)) ||
            !MakeSpline(spline, current, op.at[0], op.at[1], op.at[2])) {
          line_to(op.at[2]);
          break;
        }
        Flatten(spline, [&](Point p, Slope) { line_to(p); });
        break;
      }
    }
  }
  line_to(start);
}

// ---------------------------------------------------------------- scan

// What the rasteriser draws for a path on this picture: the pixels within
// `area`, and whether the outline is limited to it.
struct Target {
  Rect area;
  bool limited;
};

// The loose box round the path's pixels, `reach` beyond its points, and
// the part of it on the picture.
Target TargetOf(const BitmapPixels& p, const Path& path, double reach) {
  const Fixed grow = ToFixed(reach);
  const Rect loose{FloorPixel(path.extents.p1.x - grow), FloorPixel(path.extents.p1.y - grow),
                   CeilPixel(path.extents.p2.x + grow), CeilPixel(path.extents.p2.y + grow)};
  const Rect on{std::max(loose.x1, 0), std::max(loose.y1, 0), std::min(loose.x2, p.width),
                std::min(loose.y2, p.height)};
  return {on, loose.x1 < 0 || loose.y1 < 0 || loose.x2 > p.width || loose.y2 > p.height};
}

Box BoxOf(const Rect& r) { return {{r.x1 * kOne, r.y1 * kOne}, {r.x2 * kOne, r.y2 * kOne}}; }

// A row's edge crossing: where, and which way it winds.
struct Crossing {
  Fixed x;
  int dir;
};

// Fills the outline's inside (nonzero winding) within the area, sampling
// each pixel at its centre as the rasteriser's mono scan converter does.
void Paint(BitmapPixels& p, Polygon& polygon, const Rect& area, std::uint32_t ink) {
  int top = INT_MAX, bottom = INT_MIN;
  for (int i = 0; i < polygon.count; ++i) {
    top = std::min(top, RoundDown(polygon.edges[size_t(i)].top));
    bottom = std::max(bottom, RoundDown(polygon.edges[size_t(i)].bottom));
  }
  top = std::max(top, area.y1);
  bottom = std::min(bottom, area.y2);
  if (top >= bottom) return;
  // Edges by their first row, so each row looks only at those it crosses.
  std::sort(polygon.edges.begin(), polygon.edges.begin() + polygon.count,
            [](const Edge& a, const Edge& b) { return RoundDown(a.top) < RoundDown(b.top); });
  static std::array<Crossing, kMostEdges> row;
  static std::array<int, kMostEdges> active;
  int actives = 0, next = 0;
  p.BeginDirect();
  for (int y = top; y < bottom; ++y) {
    for (; next < polygon.count && RoundDown(polygon.edges[size_t(next)].top) <= y; ++next)
      active[size_t(actives++)] = next;
    int n = 0, kept = 0;
    for (int k = 0; k < actives; ++k) {
      const Edge& e = polygon.edges[size_t(active[size_t(k)])];
      if (y >= RoundDown(e.bottom)) continue;  // ended
      active[size_t(kept++)] = active[size_t(k)];
      if (y < RoundDown(e.top)) continue;
      const std::int64_t dx = e.p2.x - e.p1.x, dy = e.p2.y - e.p1.y;
      const std::int64_t run = (std::int64_t(y) * kOne + 127 - e.p1.y) * dx;
      std::int64_t quo = run / dy;
      if ((run < 0) != (dy < 0) && run % dy != 0) --quo;
      const Crossing c{Fixed(e.p1.x + (dx == 0 ? 0 : quo)), e.dir};
      int at = n++;
      for (; at > 0 && row[size_t(at - 1)].x > c.x; --at) row[size_t(at)] = row[size_t(at - 1)];
      row[size_t(at)] = c;
    }
    actives = kept;
    // Runs inside, joined across gaps of one pixel.
    std::uint32_t* line = p.Row(y);
    int winding = 0, start = INT_MIN;
    for (int k = 0; k < n; ++k) {
      const int end = RoundDown(row[size_t(k)].x);
      winding += row[size_t(k)].dir;
      if (winding == 0) {
        if (k + 1 < n && RoundDown(row[size_t(k + 1)].x) <= end + 1) continue;
        const int a = std::max(start, area.x1), b = std::min(end, area.x2);
        if (a < b) std::fill(line + a, line + b, ink);
        start = INT_MIN;
      } else if (start == INT_MIN) {
        start = end;
      }
    }
  }
  cairo_surface_mark_dirty_rectangle(p.surface, area.x1, top, area.x2 - area.x1, bottom - top);
  p.AddInk(area.x1, top, area.x2, bottom);
}

// Outlines built for one shape before any of it is painted.
struct Outlines {
  Polygon fill, stroke;
};
Outlines& Scratch() {
  static Outlines outlines;
  return outlines;
}

// The stroke's outline on the polygon; false when it is too large to hold.
bool StrokeOutline(const BitmapPixels& p, const Path& path, const Style& style, Polygon& polygon, Target& target) {
  const double reach = StrokeReach(style, path.rectilinear);
  target = TargetOf(p, path, reach);
  if (target.area.Empty() || !path.has_extents) {
    polygon.Reset(false, {});
    return true;
  }
  polygon.Reset(target.limited, BoxOf(target.area));
  const Pen* pen = nullptr;
  if (path.has_curve || style.join == CAIRO_LINE_JOIN_ROUND || style.cap == CAIRO_LINE_CAP_ROUND) {
    pen = PenOf(style.width);
    if (!pen) return false;
    if (pen->vertices <= 1) return true;  // so thin it draws nothing
  }
  Box bounds = polygon.limit;
  const Fixed grow = ToFixed(reach);
  bounds.p1 = {bounds.p1.x - grow, bounds.p1.y - grow};
  bounds.p2 = {bounds.p2.x + grow, bounds.p2.y + grow};
  Stroker(polygon, style, pen, target.limited, bounds).Run(path);
  return !polygon.full;
}

bool FillOutlineOf(const BitmapPixels& p, const Path& path, Polygon& polygon, Target& target) {
  target = TargetOf(p, path, 0);
  polygon.Reset(target.limited, BoxOf(target.area));
  const Box& e = path.extents;
  if (target.area.Empty() || !path.has_extents || e.p1.x >= e.p2.x || e.p1.y >= e.p2.y) {
    polygon.count = 0;
    return true;
  }
  FillOutline(polygon, path);
  return !polygon.full;
}

// The settings of the picture's drawing context this rasteriser follows;
// false for any it does not.
bool StyleOf(cairo_t* cr, int width, Style& style) {
  if (cairo_get_antialias(cr) != CAIRO_ANTIALIAS_NONE || cairo_get_tolerance(cr) != kTolerance ||
      cairo_get_fill_rule(cr) != CAIRO_FILL_RULE_WINDING || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
    return false;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (ctm.xx != 1 || ctm.yx != 0 || ctm.xy != 0 || ctm.yy != 1 || ctm.x0 != 0 || ctm.y0 != 0) return false;
  style = {cairo_get_line_join(cr), cairo_get_line_cap(cr), cairo_get_miter_limit(cr), width};
  if (style.join == CAIRO_LINE_JOIN_BEVEL) return false;
  return style.width > 0 ? PenOf(style.width) != nullptr : true;
}

// ---------------------------------------------------------------- ellipses

// The longest arc one curve may stand for, at this flatness over radius.
double LongestArc(double tolerance) {
  static const struct {
    double angle, error;
  } kTable[] = {
      {M_PI / 1.0, 0.0185185185185185036127},   {M_PI / 2.0, 0.000272567143730179811158},
      {M_PI / 3.0, 2.38647043651461047433e-05}, {M_PI / 4.0, 4.2455377443222443279e-06},
      {M_PI / 5.0, 1.11281001494389081528e-06}, {M_PI / 6.0, 3.72662000942734705475e-07},
      {M_PI / 7.0, 1.47783685574284411325e-07}, {M_PI / 8.0, 6.63240432022601149057e-08},
      {M_PI / 9.0, 3.2715520137536980553e-08},  {M_PI / 10.0, 1.73863223499021216974e-08},
      {M_PI / 11.0, 9.81410988043554039085e-09},
  };
  for (const auto& entry : kTable)
    if (entry.error < tolerance) return entry.angle;
  int i = int(std::size(kTable)) + 1;
  double angle, error;
  do {
    angle = M_PI / i++;
    error = 2.0 / 27.0 * std::pow(std::sin(angle / 4), 6) / std::pow(std::cos(angle / 4), 2);
  } while (error > tolerance);
  return angle;
}

// The path of the ellipse about (cx, cy) with radii rx and ry: a unit
// circle's arc drawn through a scaled transform, in two halves of curves.
void EllipsePath(Path& path, double cx, double cy, double rx, double ry) {
  path = Path{};
  const auto device = [&](double ux, double uy) { return Point{ToFixed(rx * ux + cx), ToFixed(ry * uy + cy)}; };
  // The transform's largest stretch, as the arc measures it: a transform
  // keeping areas counts as unstretched.
  const double det = rx * ry;
  const double scale_epsilon = 1.0 / kOne;
  double major = 1;
  if (!(std::fabs(det * det - 1.0) < scale_epsilon)) {
    const double i = rx * rx, j = ry * ry, f = 0.5 * (i + j), g = 0.5 * (i - j);
    major = std::sqrt(f + std::hypot(g, 0.0));
  }
  const double longest = LongestArc(kTolerance / major);
  path.LineTo(device(std::cos(0.0), std::sin(0.0)));
  const auto half = [&](double angle_min, double angle_max) {
    int segments = int(std::ceil(std::fabs(angle_max - angle_min) / longest));
    const double step = (angle_max - angle_min) / segments;
    segments -= 1;
    path.LineTo(device(std::cos(angle_min), std::sin(angle_min)));
    const auto segment = [&](double a, double b) {
      const double r_sin_a = std::sin(a), r_cos_a = std::cos(a);
      const double r_sin_b = std::sin(b), r_cos_b = std::cos(b);
      const double h = 4.0 / 3.0 * std::tan((b - a) / 4.0);
      path.CurveTo(device(r_cos_a - h * r_sin_a, r_sin_a + h * r_cos_a),
                   device(r_cos_b + h * r_sin_b, r_sin_b - h * r_cos_b), device(r_cos_b, r_sin_b));
    };
    for (int k = 0; k < segments; ++k, angle_min += step) segment(angle_min, angle_min + step);
    segment(angle_min, angle_max);
  };
  const double mid = 0 + (2 * M_PI - 0) / 2.0;
  half(0, mid);
  half(mid, 2 * M_PI);
}

}  // namespace

bool RasteriseWideLine(BitmapPixels& p, int x0, int y0, int x1, int y1, int pen_width, Colour pen) {
  if (std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > (1 << 20)) return false;
  Style style;
  if (!StyleOf(p.Context(), std::max(pen_width, 1), style)) return false;
  style.cap = CAIRO_LINE_CAP_ROUND;
  static Path path;
  path = Path{};
  path.MoveTo({x0 * kOne + kOne / 2, y0 * kOne + kOne / 2});
  path.LineTo({x1 * kOne + kOne / 2, y1 * kOne + kOne / 2});
  Polygon& polygon = Scratch().stroke;
  Target target;
  if (!StrokeOutline(p, path, style, polygon, target)) return false;
  if (polygon.count) Paint(p, polygon, target.area, ToPixel(pen));
  return true;
}

bool RasteriseEllipse(BitmapPixels& p, int x1, int y1, int x2, int y2, int pen_width, Colour pen,
                      const Colour* brush) {
  if (std::max({std::abs(x1), std::abs(x2), std::abs(y1), std::abs(y2)}) > (1 << 20)) return false;
  Style style;
  if (!StyleOf(p.Context(), pen_width, style) || style.cap == CAIRO_LINE_CAP_SQUARE) return false;
  // The outline runs through the centres of the box's outer pixels.
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double rx = std::max((x2 - x1 - 1) / 2.0, 0.25), ry = std::max((y2 - y1 - 1) / 2.0, 0.25);
  const double half_pen = pen_width / 2.0;
  static Path path;
  Outlines& outlines = Scratch();
  Target fill_target{}, stroke_target{};
  if (half_pen >= std::min(rx, ry)) {
    // The pen covers the whole inside: one blob of pen colour.
    EllipsePath(path, cx, cy, rx + half_pen, ry + half_pen);
    if (path.full || !FillOutlineOf(p, path, outlines.fill, fill_target)) return false;
    if (outlines.fill.count) Paint(p, outlines.fill, fill_target.area, ToPixel(pen));
    return true;
  }
  EllipsePath(path, cx, cy, rx, ry);
  if (path.full) return false;
  outlines.fill.count = 0;
  if (brush && !FillOutlineOf(p, path, outlines.fill, fill_target)) return false;
  outlines.stroke.count = 0;
  if (pen_width > 0 && !StrokeOutline(p, path, style, outlines.stroke, stroke_target)) return false;
  if (outlines.fill.count) Paint(p, outlines.fill, fill_target.area, ToPixel(*brush));
  if (outlines.stroke.count) Paint(p, outlines.stroke, stroke_target.area, ToPixel(pen));
  return true;
}

}  // namespace kv
