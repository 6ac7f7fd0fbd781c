/*
 * Draws the battlefield cover in the small units of a 30 x 30 frame, plus a 260 x 260 wall.
 * DrawRubble reads the kBags and kHeaps tables to pick what shows at a damage stage and draws it
 * back to front. DrawRubbleCollapse reuses the stage-5 rubble for its first frame and a growing
 * ruin heap after that, with flying bags and dust on top. Every random detail comes from an Rng
 * with a fixed seed, so the same argument always gives the same picture.
 */
#include "cover.h"

#include <cmath>
#include <initializer_list>

namespace assetgen {

namespace {

constexpr double kGround = 29.6;
constexpr Rgb kBag = Rgb8(150, 136, 92);
constexpr Rgb kBagDark = Rgb8(108, 96, 62);
constexpr Rgb kEdge = Rgb8(48, 42, 26);
constexpr Rgb kSpill = Rgb8(172, 152, 102);
constexpr Rgb kConcrete = Rgb8(146, 144, 136);
constexpr Rgb kConcreteDark = Rgb8(98, 96, 90);
constexpr Rgb kRebar = Rgb8(110, 58, 34);
constexpr Rgb kDust = Rgb8(204, 192, 158);
constexpr Rgb kDustEdge = Rgb8(146, 134, 104);
constexpr double kEdgeWidth = 1.0;

// One sandbag: its centre, size and tilt in radians. It is drawn while stage < gone_at and shown
// torn once stage >= torn_at, so a value of 9 is never reached.
struct Bag {
  double x, y, w, h, angle;
  int torn_at, gone_at;  // damage stages; 9 = never
};

// Three bags below, two on them and one on top, knocked off and torn as the
// damage grows; the bottom row survives torn and slumped.
constexpr Bag kBags[6] = {
    {5.4, 26.6, 8.2, 4.2, 0.00, 4, 9}, {13.0, 26.7, 8.2, 4.2, 0.03, 3, 9},
    {20.2, 26.5, 7.6, 4.2, -0.04, 5, 9}, {9.2, 22.6, 8.2, 4.0, -0.04, 2, 4},
    {16.8, 22.5, 8.0, 4.0, 0.05, 1, 3}, {12.8, 18.6, 8.0, 3.9, 0.02, 9, 2},
};

struct Heap {
  double x, w;
  int from;  // first stage it shows
};
constexpr Heap kHeaps[4] = {{8.0, 6.0, 2}, {17.5, 7.0, 3}, {3.5, 5.0, 4}, {13.5, 8.0, 5}};

// After cairo_new_path there is no current point, so the first cairo_line_to acts as a move. The
// caller fills or strokes the closed path.
void Polygon(cairo_t* cr, std::initializer_list<Point> points) {
  cairo_new_path(cr);
  for (const Point& p : points) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

// A pill centred on the origin: two half circles of radius h/2, which cairo_arc joins with
// straight top and bottom edges. It needs w >= h, and is placed and turned through the current
// transform.
void Stadium(cairo_t* cr, double w, double h) {
  const double r = h / 2;
  cairo_new_path(cr);
  cairo_arc(cr, w / 2 - r, 0, r, -M_PI / 2, M_PI / 2);
  cairo_arc(cr, -w / 2 + r, 0, r, M_PI / 2, M_PI * 1.5);
  cairo_close_path(cr);
}

// A sandbag centred at (x, y), turned by angle; a torn one is slumped flat
// with a dark rip along its top.
void DrawBag(cairo_t* cr, double x, double y, double w, double h, double angle, bool torn,
             double shade) {
  const Rgb fill = Mix(kBag, kBagDark, shade);
  cairo_save(cr);
  // The downward shift uses the height before it is flattened: a bag 4.2 high drops 0.63 and is
  // drawn 2.94 high, so it sags onto what lies below.
  cairo_translate(cr, x, torn ? y + h * 0.15 : y);
  cairo_rotate(cr, angle);
  if (torn) {
    w *= 1.08;
    h *= 0.7;
  }
  Stadium(cr, w, h);
  FillOutlined(cr, fill, kEdge, kEdgeWidth);
  Line(cr, {-w / 2 + 1.6, -h * 0.1}, {-w / 2 + 1.6, h * 0.3});  // tied end
  cairo_set_line_width(cr, 0.7);
  SetColour(cr, kBagDark);
  cairo_stroke(cr);
  if (torn) {
    Line(cr, {-w * 0.1, -h / 2 + 0.4}, {w * 0.25, -h / 2 + 0.6});
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, kEdge);
    cairo_stroke(cr);
  } else {
    Line(cr, {-w / 2 + 2.4, -h / 2 + 0.9}, {w / 2 - 1.6, -h / 2 + 0.9});
    cairo_set_line_width(cr, 0.6);
    SetColour(cr, Mix(fill, Rgb8(230, 220, 180), 0.45));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Both control points sit at height h, so the curve peaks at 0.75 h in the middle; an h of 4 gives
// a mound 3 high.
void DrawHeap(cairo_t* cr, double x, double w, double h) {
  cairo_new_path(cr);
  cairo_move_to(cr, x - w / 2, kGround);
  cairo_curve_to(cr, x - w / 4, kGround - h, x + w / 4, kGround - h, x + w / 2, kGround);
  cairo_close_path(cr);
  FillOutlined(cr, kSpill, kEdge, kEdgeWidth);
}

// The broken concrete slab at the right, lower and more jagged each time.
void DrawSlab(cairo_t* cr, int stage) {
  // Stages 0–1 draw the standing slab, 2–3 a lower jagged break, and 4 and up a stump. The rebar
  // and crack below use the same stage < 4 split.
  if (stage < 2) {
    Polygon(cr, {{22.5, kGround}, {22.8, 17.5}, {25.6, 15.4}, {28.6, 16.8}, {29.0, kGround}});
  } else if (stage < 4) {
    Polygon(cr, {{22.5, kGround}, {22.8, 19.6}, {24.2, 18.8}, {25.0, 20.4}, {27.6, 18.6},
                 {29.0, 21.0}, {29.0, kGround}});
  } else {
    Polygon(cr, {{22.0, kGround}, {22.6, 24.6}, {25.4, 23.2}, {28.4, 25.0}, {29.0, kGround}});
  }
  FillOutlined(cr, kConcrete, kEdge, kEdgeWidth);
  if (stage >= 2) {
    Line(cr, {25.0, stage < 4 ? 20.0 : 23.6}, {24.2, stage < 4 ? 15.2 : 19.4});
    Line(cr, {27.6, stage < 4 ? 19.2 : 24.4}, {29.0, stage < 4 ? 16.0 : 22.4});
    cairo_set_line_width(cr, 0.9);
    SetColour(cr, kRebar);
    cairo_stroke(cr);
  }
  if (stage >= 1) {
    Line(cr, {25.8, stage < 4 ? 21.4 : 25.4}, {24.6, 27.8});
    cairo_set_line_width(cr, 0.7);
    SetColour(cr, kConcreteDark);
    cairo_stroke(cr);
  }
}

// Bullet holes land only on what is already drawn.
void DrawHoles(cairo_t* cr, int stage) {
  Rng rng(0x5A4DBA65);
  cairo_save(cr);
  // ATOP keeps the destination's alpha, so a hole that falls on a transparent pixel stays
  // invisible. The restore sets the operator back.
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  SetColour(cr, kEdge);
  // Both coordinates are drawn before the test, so skipped holes still use up values and positions
  // never shift between stages. Hole i shows from stage 1 + i / 5: stage 1 shows holes 0–4, stage
  // 5 all 25.
  for (int i = 0; i < 25; ++i) {
    const double x = rng.Uniform(2.5, 28.0), y = rng.Uniform(17.5, 28.0);
    if (1 + i / 5 > stage) continue;
    cairo_new_path(cr);
    cairo_arc(cr, x, y, 0.55, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// The caller's rng fixes the positions, so the same seed with a larger count keeps the earlier
// chips in place.
void DrawChips(cairo_t* cr, Rng& rng, int count) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.Uniform(1.5, 28.5), s = rng.Uniform(0.8, 1.5);
    Polygon(cr, {{x - s, kGround}, {x - s * 0.3, kGround - s * 1.2}, {x + s, kGround}});
    FillOutlined(cr, i % 2 ? kConcrete : kBagDark, kEdge, 0.7);
  }
}

// Positions are stored first so both passes use the same puffs: the dark rims, 0.6 wider, go under
// every puff, then the pale fills. The vertical spread is squashed to 0.6. count must not exceed
// 12, the size of the array.
void DrawDust(cairo_t* cr, Rng& rng, Point centre, double spread, double size, int count) {
  struct Puff {
    double x, y, r;
  };
  Puff puffs[12];
  for (int i = 0; i < count; ++i) {
    puffs[i] = {centre.x + rng.Uniform(-spread, spread), centre.y + rng.Uniform(-spread, spread) * 0.6,
                size * rng.Uniform(0.6, 1.0)};
  }
  for (int pass = 0; pass < 2; ++pass) {
    SetColour(cr, pass == 0 ? kDustEdge : kDust);
    for (int i = 0; i < count; ++i) {
      cairo_new_path(cr);
      cairo_arc(cr, puffs[i].x, puffs[i].y, puffs[i].r + (pass == 0 ? 0.6 : 0), 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

// The low heap left when the rubble has collapsed, rising to `height`.
void DrawRuinHeap(cairo_t* cr, double height) {
  // Two curves meet at x 15 and make one mound from 1.5 to 28.5 whose control points sit near
  // `height`. A concrete block is laid over its right half.
  cairo_new_path(cr);
  cairo_move_to(cr, 1.5, kGround);
  cairo_curve_to(cr, 5.0, kGround - height * 0.9, 10.0, kGround - height, 15.0,
                 kGround - height * 0.95);
  cairo_curve_to(cr, 21.0, kGround - height, 25.0, kGround - height * 0.8, 28.5, kGround);
  cairo_close_path(cr);
  FillOutlined(cr, kSpill, kEdge, kEdgeWidth);
  Polygon(cr, {{18.6, kGround - height * 0.6}, {20.6, kGround - height - 1.2},
               {24.0, kGround - height * 0.7}, {22.6, kGround - height * 0.3}});
  FillOutlined(cr, kConcrete, kEdge, kEdgeWidth);
}

}  // namespace

// Bags go first so the slab overlaps them, then holes so they mark both, then heaps and chips so
// the spilled sand stays unmarked. At stage 3 the bags at y 18.6 and x 16.8 are gone, the ones at
// x 9.2 and 13.0 are torn, and two chips show.
void DrawRubble(cairo_t* cr, int stage) {
  for (const Bag& b : kBags) {
    if (stage >= b.gone_at) continue;
    DrawBag(cr, b.x, b.y, b.w, b.h, b.angle, stage >= b.torn_at, b.y < 24 ? 0.0 : 0.25);
  }
  DrawSlab(cr, stage);
  DrawHoles(cr, stage);
  for (const Heap& h : kHeaps) {
    if (stage >= h.from) DrawHeap(cr, h.x, h.w, 1.6 + 0.7 * (stage - h.from));
  }
  // A new generator with the same seed on every call, so at stage 4 the first two of the four
  // chips lie where stage 3's two did.
  Rng rng(0xC41B5000u);
  if (stage >= 3) DrawChips(cr, rng, 2 * (stage - 2));
}

// Burst, bags thrown up, falling, landing, the dust settling, a low heap.
void DrawRubbleCollapse(cairo_t* cr, int frame) {
  // Both tables, and kFlying, are indexed by frame, so frame must be 0 to 5. The heap rises from
  // 3.0 to 6.0 while the dust shrinks to nothing.
  static constexpr double kHeapHeight[6] = {0, 3.0, 4.0, 5.0, 5.6, 6.0};
  static constexpr double kDustSize[6] = {5.0, 4.2, 3.2, 2.4, 1.6, 0};
  struct Flying {
    Point at;
    double angle;
  };
  // Two bags per frame, one thrown left and one right. They reach y 11 and 9 in frame 1, then fall
  // to the ground turning almost half a turn.
  static constexpr Flying kFlying[6][2] = {
      {{{8, 20}, 0.2}, {{21, 19}, -0.2}}, {{{5, 11}, 0.9}, {{24, 9}, -0.7}},
      {{{4, 17}, 1.8}, {{25, 15}, -1.6}}, {{{4, 25.6}, 2.9}, {{25, 24.8}, -2.8}},
      {{{5, 26.2}, 3.1}, {{24.6, 25.6}, -3.0}}, {{{5.4, 26.6}, 3.14}, {{24.2, 26.0}, -3.1}},
  };
  Rng rng(0xD057u + frame);
  if (frame == 0) {
    DrawRubble(cr, 5);
  } else {
    DrawRuinHeap(cr, kHeapHeight[frame]);
  }
  for (const Flying& f : kFlying[frame]) DrawBag(cr, f.at.x, f.at.y, 7.0, 3.6, f.angle, true, 0.2);
  if (frame >= 2) DrawChips(cr, rng, 3);
  if (kDustSize[frame] > 0) {
    // Each frame the cloud climbs one unit, spreads one unit wider and loses a puff: frame 1 has 8
    // puffs of size 4.2, frame 4 has 5 of size 1.6.
    DrawDust(cr, rng, {15.0, 22.0 - frame}, 5.0 + frame, kDustSize[frame], 9 - frame);
  }
}

// A cast concrete barrier with a broken top, panel seams, tie holes, rain
// streaks and bullet pocks.
void DrawWall(cairo_t* cr) {
  // One generator feeds, in order, the top edge, the streaks, the pocks and the rebar, so changing
  // how many values one part takes moves every part after it.
  Rng rng(0x3A11u);
  constexpr double left = 6, right = 254, bottom = 258;
  cairo_new_path(cr);
  cairo_move_to(cr, left, bottom);
  // 32 points from x 6 to 254, each at 38 plus or minus 7.
  for (double x = left; x <= right; x += 8) cairo_line_to(cr, x, 38 + rng.Uniform(-7, 7));
  cairo_line_to(cr, right, bottom);
  cairo_close_path(cr);
  cairo_path_t* outline = cairo_copy_path(cr);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, 30, 0, bottom);
  cairo_pattern_add_color_stop_rgb(shade, 0, 0.66, 0.66, 0.64);
  cairo_pattern_add_color_stop_rgb(shade, 1, 0.50, 0.50, 0.48);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);

  cairo_save(cr);
  cairo_append_path(cr, outline);
  cairo_clip(cr);
  for (int i = 0; i < 9; ++i) {  // rain streaks from the top
    const double x = rng.Uniform(left, right), w = rng.Uniform(6, 16);
    // Past the gradient's end cairo pads with the last stop, whose alpha is 0, so the 240-high
    // rectangle shows only a fade 60 to 180 units long.
    cairo_pattern_t* streak = cairo_pattern_create_linear(0, 30, 0, 30 + rng.Uniform(60, 180));
    cairo_pattern_add_color_stop_rgba(streak, 0, 0.25, 0.24, 0.22, 0.35);
    cairo_pattern_add_color_stop_rgba(streak, 1, 0.25, 0.24, 0.22, 0);
    cairo_rectangle(cr, x, 20, w, 240);
    cairo_set_source(cr, streak);
    cairo_fill(cr);
    cairo_pattern_destroy(streak);
  }
  for (double x : {68.0, 130.0, 192.0}) {
    Line(cr, {x, 20}, {x, bottom});
    cairo_set_line_width(cr, 2.5);
    SetColour(cr, kConcreteDark);
    cairo_stroke(cr);
    Line(cr, {x + 2, 20}, {x + 2, bottom});
    cairo_set_line_width(cr, 1.0);
    SetColour(cr, Rgb8(196, 196, 190));
    cairo_stroke(cr);
  }
  for (double y = 80; y < bottom; y += 50) {
    for (double x = 37; x < right; x += 62) {
      for (double dx : {-12.0, 12.0}) {
        cairo_new_path(cr);
        cairo_arc(cr, x + dx, y, 2.4, 0, 2 * M_PI);
        SetColour(cr, Rgb8(70, 70, 66));
        cairo_fill(cr);
      }
    }
  }
  for (int i = 0; i < 40; ++i) {  // bullet pocks: a pale chipped rim round a dark hole
    const double x = rng.Uniform(left + 6, right - 6), y = rng.Uniform(60, bottom - 10);
    const double r = rng.Uniform(2.0, 4.0);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColour(cr, Rgb8(186, 184, 176));
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, x + 0.4, y + 0.4, r * 0.45, 0, 2 * M_PI);
    SetColour(cr, Rgb8(58, 56, 52));
    cairo_fill(cr);
  }
  cairo_restore(cr);

  // Drawn after the restore removes the clip, so the bars can rise from y 46 up past the broken
  // top.
  for (int i = 0; i < 7; ++i) {  // rebar bent out of the broken top
    const double x = left + 20 + i * 34 + rng.Uniform(-6, 6);
    cairo_new_path(cr);
    cairo_move_to(cr, x, 46);
    cairo_curve_to(cr, x, 34, x + rng.Uniform(-8, 8), 28, x + rng.Uniform(-14, 14),
                   rng.Uniform(12, 26));
    OutlinedStroke(cr, kRebar, kEdge, 2.2, 1.0);
  }
  // Stroked last, over the foot of each bar, so the bars seem to come out of the concrete.
  cairo_append_path(cr, outline);
  cairo_set_line_width(cr, 3.0);
  SetColour(cr, Rgb8(56, 56, 52));
  cairo_stroke(cr);
  cairo_path_destroy(outline);
}

}  // namespace assetgen
