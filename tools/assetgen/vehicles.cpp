/*
 * Draws side views of the truck and the BMP with cairo, running and burnt out, all from fixed
 * coordinates. Small helpers build a polygon, box or line path and then fill and outline it or
 * stroke it in colours taken from a VehicleLook. Each vehicle is painted back to front by part
 * functions, so later parts cover the edges of earlier ones. Running frames pass the frame number
 * to the wheels and tracks, which turn or shift a step per frame. Wreck frames recolour the look
 * through WreckLook, tilt parts with cairo transforms inside save/restore, and add fire and smoke
 * from a per-frame Blaze table and an Rng seeded from a constant plus the frame.
 */
#include "vehicles.h"

#include <cmath>
#include <initializer_list>

#include "fire.h"

namespace assetgen {

namespace {

// FillOutlined calls get this doubled as their width argument, which makes a 1 pixel edge.
constexpr double kOutline = 0.5;  // half the width of every vehicle edge
// Degrees to radians; for example, 30 * kDegree is pi / 6.
constexpr double kDegree = M_PI / 180;

// Starts a fresh path, and cairo turns the first line_to into a move_to. The path is left
// unfilled, so callers can fill it or clip to it, as BmpHull does.
void Polygon(cairo_t* cr, std::initializer_list<Point> points) {
  cairo_new_path(cr);
  for (const Point& p : points) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

// Fills the polygon with `fill` and outlines it in look.outline.
void Shape(cairo_t* cr, std::initializer_list<Point> points, Rgb fill, const VehicleLook& look) {
  Polygon(cr, points);
  FillOutlined(cr, fill, look.outline, 2 * kOutline);
}

// An axis-aligned rectangle with corners (x0, y0) and (x1, y1).
void Box(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb fill,
         const VehicleLook& look) {
  Shape(cr, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fill, look);
}

// Sets the width and colour after Line has built the path, then strokes and consumes that path.
void Stroke(cairo_t* cr, Point a, Point b, double width, Rgb colour) {
  Line(cr, a, b);
  cairo_set_line_width(cr, width);
  SetColour(cr, colour);
  cairo_stroke(cr);
}

// ---- truck ----

constexpr Point kTruckWheels[3] = {{8.6, 25.3}, {16.4, 25.3}, {32.2, 25.3}};
// Tyre radius: the wheel centres at y 25.3 plus 4.1 reach y 29.4, just inside the 30 pixel frame
// height.
constexpr double kTyre = 4.1;

// A tyre with four tread marks and a hub bar, turned clockwise (forward, to
// the right) by 30 degrees a frame; both patterns repeat within six frames.
void TruckWheel(cairo_t* cr, Point c, int frame, const VehicleLook& look) {
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, kTyre, 0, 2 * M_PI);
  FillOutlined(cr, look.tyre, look.outline, 2 * kOutline);
  // Because cairo's y axis points down, a positive angle turns clockwise on screen. The four marks
  // sit 90 degrees apart, so they line up again every 3 frames, and the symmetric hub bar lines up
  // every 6.
  const double turn = frame * 30 * kDegree;
  for (int k = 0; k < 4; ++k) {
    const double a = turn + k * M_PI / 2;
    // Each tread mark runs from radius 3.0 out to the tyre rim.
    Stroke(cr, {c.x + std::cos(a) * 3.0, c.y + std::sin(a) * 3.0},
           {c.x + std::cos(a) * kTyre, c.y + std::sin(a) * kTyre}, 1.1, Mix(look.tyre, look.hub, 0.5));
  }
  // The hub disc (radius 2.0) stays inside the treads' inner end at 3.0; its bar spans 1.9 either
  // side of the centre.
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, 2.0, 0, 2 * M_PI);
  FillOutlined(cr, look.hub, look.outline, 2 * kOutline);
  Stroke(cr, {c.x - std::cos(turn) * 1.9, c.y - std::sin(turn) * 1.9},
         {c.x + std::cos(turn) * 1.9, c.y + std::sin(turn) * 1.9}, 1.0, look.outline);
}

// Cab, hood, bed and chassis; with `canvas` the bed carries its tilt, without
// it only the bare bows of a burnt-out one.
void TruckBody(cairo_t* cr, const VehicleLook& look, bool canvas) {
  // The tilt's bottom edge at y 15.6 lies below the top of the bed box (15.4) drawn afterwards, so
  // the box hides its base.
  if (canvas) {
    cairo_new_path(cr);
    cairo_move_to(cr, 2.6, 15.6);
    cairo_line_to(cr, 2.6, 8.8);
    cairo_curve_to(cr, 2.6, 7.4, 3.4, 6.8, 4.6, 6.8);
    cairo_line_to(cr, 23.0, 6.8);
    cairo_curve_to(cr, 24.2, 6.8, 25.0, 7.4, 25.0, 8.8);
    cairo_line_to(cr, 25.0, 15.6);
    cairo_close_path(cr);
    FillOutlined(cr, look.canvas, look.outline, 2 * kOutline);
    // The rib colour is the canvas shifted 35% toward the outline colour.
    const Rgb rib = Mix(look.canvas, look.outline, 0.35);
    for (double x : {7.8, 13.2, 18.6}) Stroke(cr, {x, 7.4}, {x, 15.2}, 0.8, rib);
    Stroke(cr, {3.4, 7.8}, {3.4, 15.2}, 1.2, rib);  // the rolled rear flap
  } else {
    for (double x : {3.0, 8.4, 13.8, 19.2, 24.6}) {
      cairo_new_path(cr);
      cairo_move_to(cr, x, 15.6);
      cairo_line_to(cr, x, 8.6);
      // Every bow but the last bends forward 4.6 pixels toward the next one; for example, x 3.0
      // rises to (7.6, 7.6). The bow at 24.6 is not below 20, so it ends as a straight post.
      cairo_line_to(cr, x + (x < 20 ? 4.6 : 0), 7.6);
      OutlinedStroke(cr, look.body_dark, look.outline, 0.7, 0.3);
    }
  }
  // The bed side is drawn after the tilt or bows so that it covers their feet.
  Box(cr, 2.2, 15.4, 25.4, 21.0, look.body, look);
  Stroke(cr, {2.8, 18.2}, {24.8, 18.2}, 0.7, look.body_dark);
  // Cab with a sloping windscreen edge from (31.6, 10.0) down to (34.4, 14.4); the window on the
  // next line follows the same slope.
  Shape(cr, {{26.2, 21.0}, {26.2, 10.0}, {31.6, 10.0}, {34.4, 14.4}, {34.4, 21.0}}, look.body, look);
  Shape(cr, {{27.4, 11.2}, {31.0, 11.2}, {33.0, 14.4}, {27.4, 14.4}}, look.glass, look);
  Stroke(cr, {28.0, 11.9}, {29.4, 11.9}, 0.6, Mix(look.glass, look.light, 0.5));
  Shape(cr, {{34.0, 14.4}, {38.2, 15.0}, {38.8, 21.0}, {34.0, 21.0}}, look.body, look);
  Stroke(cr, {26.8, 15.6}, {33.6, 15.6}, 0.6, look.body_light);
  // The chassis rail comes after the bed, cab and hood, whose bottoms end at y 21.0, so the rail
  // lies over their lower edges.
  Box(cr, 3.0, 20.2, 37.6, 22.4, look.body_dark, look);
  cairo_new_path(cr);
  // Angles from 1.05 pi to 1.95 pi cover the upper half on screen. At radius 5.0 the arc clears
  // the 4.1 tyre of the third wheel as a guard.
  cairo_arc(cr, kTruckWheels[2].x, kTruckWheels[2].y, 5.0, M_PI * 1.05, M_PI * 1.95);
  OutlinedStroke(cr, look.body_dark, look.outline, 1.2, kOutline);
}

// Bumper and headlight, drawn after the wheels in DrawTruck. The bumper ends at x 39.4, inside the
// 40 pixel frame.
void TruckFront(cairo_t* cr, const VehicleLook& look) {
  Box(cr, 37.4, 20.2, 39.4, 22.2, look.body_dark, look);
  cairo_new_path(cr);
  cairo_arc(cr, 37.7, 16.6, 0.9, 0, 2 * M_PI);
  FillOutlined(cr, look.light, look.outline, 2 * kOutline);
}

// ---- BMP ----

constexpr double kTrackTop = 20.2, kTrackBottom = 29.4;
constexpr double kTrackLeft = 3.6, kTrackRight = 45.4;
constexpr double kRoadWheelY = 25.5, kRoadWheel = 2.6;

// A stadium shape. With r = (29.4 - 20.2) / 2 = 4.6, the right half circle runs from top to
// bottom, and cairo_arc joins it to the left half circle with a straight bottom run. closing the
// path adds the top run.
void TrackBelt(cairo_t* cr, double left, double right) {
  const double r = (kTrackBottom - kTrackTop) / 2;
  cairo_new_path(cr);
  cairo_arc(cr, right - r, kTrackTop + r, r, -M_PI / 2, M_PI / 2);
  cairo_arc(cr, left + r, kTrackTop + r, r, M_PI / 2, M_PI * 1.5);
  cairo_close_path(cr);
}

// Track links every 3 pixels: the top run moves forward and the bottom run
// back by a pixel a frame (as seen from the hull), so six frames loop.
void Tracks(cairo_t* cr, int frame, double left, double right, const VehicleLook& look) {
  // The belt path is built twice: the fill consumes the first one, and the second becomes the clip
  // that keeps the links inside the belt. cairo_restore removes that clip again.
  TrackBelt(cr, left, right);
  FillOutlined(cr, look.tyre, look.outline, 2 * kOutline);
  cairo_save(cr);
  TrackBelt(cr, left, right);
  cairo_clip(cr);
  const Rgb link = Mix(look.tyre, look.hub, 0.55);
  // Links repeat every 3 pixels, so only frame % 3 matters; frame 4 gives a shift of 1. The top
  // links sit at left - 3 + shift and move right, the bottom links at left - shift and move left.
  // Starting 3 pixels early keeps the left end covered whatever the shift.
  const int shift = frame % 3;
  for (double x = left - 3 + shift; x < right + 3; x += 3) {
    Stroke(cr, {x, kTrackTop}, {x, kTrackTop + 1.6}, 1.0, link);
  }
  for (double x = left - shift; x < right + 3; x += 3) {
    Stroke(cr, {x, kTrackBottom - 1.6}, {x, kTrackBottom}, 1.0, link);
  }
  cairo_restore(cr);
}

// Road wheels with a dark bolt going round clockwise, a sixth of a turn a frame.
void RoadWheels(cairo_t* cr, int frame, double right, const VehicleLook& look) {
  // 60 degrees a frame, a full turn in six frames. With right = 45.4 the wheels sit at x 9.2,
  // 15.2, 21.2, 27.2, 33.2 and 39.2, since 45.2 is not below 41.4.
  const double turn = frame * 60 * kDegree;
  for (double x = 9.2; x < right - 4; x += 6.0) {
    cairo_new_path(cr);
    cairo_arc(cr, x, kRoadWheelY, kRoadWheel, 0, 2 * M_PI);
    FillOutlined(cr, look.hub, look.outline, 2 * kOutline);
    cairo_new_path(cr);
    cairo_arc(cr, x + std::cos(turn) * 1.2, kRoadWheelY + std::sin(turn) * 1.2, 0.7, 0, 2 * M_PI);
    SetColour(cr, look.outline);
    cairo_fill(cr);
  }
  // A smaller wheel at the rear end of the track.
  cairo_new_path(cr);
  cairo_arc(cr, 5.8, 24.2, 1.5, 0, 2 * M_PI);
  FillOutlined(cr, look.hub, look.outline, 2 * kOutline);
}

void BmpHull(cairo_t* cr, const VehicleLook& look) {
  Shape(cr, {{3.8, 15.2}, {32.4, 14.6}, {38.0, 15.8}, {47.4, 19.6}, {45.4, 21.0}, {4.4, 21.0}},
        look.body, look);
  cairo_save(cr);
  // The same outline as the fill, rebuilt as a clip so the camouflage patches cannot spill past
  // the hull.
  Polygon(cr, {{3.8, 15.2}, {32.4, 14.6}, {38.0, 15.8}, {47.4, 19.6}, {45.4, 21.0}, {4.4, 21.0}});
  cairo_clip(cr);
  // Camouflage patches.
  SetColour(cr, look.body_dark);
  for (const Point& c : {Point{9.0, 19.4}, Point{21.0, 17.0}, Point{35.0, 20.0}}) {
    cairo_new_path(cr);
    cairo_save(cr);
    // Under translate and scale, the unit circle becomes an ellipse with radii 3.2 by 1.6. cairo
    // stores the path in device space, so restoring the matrix before the fill keeps the ellipse.
    // The colour set above survives the inner restore because it was set before the save.
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, 3.2, 1.6);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  Stroke(cr, {5.0, 16.0}, {32.0, 15.4}, 0.7, look.body_light);
  Stroke(cr, {39.0, 17.2}, {41.0, 20.4}, 0.6, look.body_dark);  // ribs of the pointed nose
  Stroke(cr, {42.2, 18.4}, {43.6, 20.6}, 0.6, look.body_dark);
  cairo_new_path(cr);
  // Headlight at the tip of the nose.
  cairo_arc(cr, 44.6, 18.9, 0.6, 0, 2 * M_PI);
  SetColour(cr, look.light);
  cairo_fill(cr);
}

// Turret with its gun and the missile rail above it, drawn around the
// turret ring so a wreck can knock it askew.
void BmpTurret(cairo_t* cr, const VehicleLook& look) {
  // The gun goes first so that the turret body and mantlet cover its breech.
  Line(cr, {29.0, 12.6}, {44.6, 12.2});
  OutlinedStroke(cr, look.body_dark, look.outline, 1.2, kOutline);
  Shape(cr, {{18.4, 14.8}, {20.6, 10.8}, {27.8, 10.4}, {30.6, 14.8}}, look.body, look);
  Box(cr, 28.2, 11.2, 30.4, 13.8, look.body_dark, look);
  Stroke(cr, {20.0, 12.4}, {29.2, 12.0}, 0.6, look.body_light);
  cairo_new_path(cr);
  // From pi to 2 pi is the upper half on screen; closing the path gives the hatch a flat base.
  cairo_arc(cr, 22.6, 10.7, 1.4, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  FillOutlined(cr, look.body_dark, look.outline, 2 * kOutline);
  Line(cr, {24.8, 9.2}, {31.8, 8.8});
  OutlinedStroke(cr, look.body_dark, look.outline, 1.3, kOutline);
}

// ---- wrecks ----

VehicleLook WreckLook(const VehicleLook& alive) {
  // Every colour is replaced except outline and canvas. The wreck truck draws bows without a tilt,
  // so the canvas colour goes unused.
  VehicleLook w = alive;
  w.body = Rgb8(62, 57, 48);
  w.body_dark = Rgb8(38, 35, 30);
  w.body_light = Rgb8(112, 66, 36);  // rust
  w.glass = Rgb8(18, 16, 14);
  w.tyre = Rgb8(28, 26, 24);
  w.hub = Rgb8(74, 70, 64);
  w.light = Rgb8(50, 44, 38);
  return w;
}

// Black smoke for the fresh fire and grey once it is out, chosen by Blaze::black in Fire.
constexpr SmokeLook kBlackSmoke = {Rgb8(52, 50, 48), Rgb8(30, 29, 28), 0.6};
constexpr SmokeLook kGreySmoke = {Rgb8(124, 120, 112), Rgb8(82, 80, 76), 0.6};

// Four glowing dots scattered across [x0, x1], each within 0.6 pixels of y.
void Embers(cairo_t* cr, Rng& rng, double x0, double x1, double y) {
  SetColour(cr, Rgb8(255, 120, 30));
  for (int i = 0; i < 4; ++i) {
    cairo_new_path(cr);
    cairo_arc(cr, rng.Uniform(x0, x1), y + rng.Uniform(-0.6, 0.6), 0.7, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

struct Blaze {
  double fire;   // flame height, 0 = out
  double smoke;  // smoke column height
  bool black;    // thick black smoke of a fresh fire
};

// How the fire of a wreck dies down over its six frames.
constexpr Blaze kTruckBlaze[6] = {{13, 3, true}, {12, 5, true}, {10, 6, true},
                                  {8, 7, true},  {5, 8, true},  {0, 9, false}};
// Both tables are indexed by the frame, so the wreck functions take only frames 0 to 5. In this
// table the fire is 0 from frame 4 on, and only the smoke colour changes at frame 5.
constexpr Blaze kBmpBlaze[6] = {{12, 3, true}, {10, 5, true}, {8, 6, true},
                                {5, 7, true},  {0, 8, true},  {0, 8, false}};

void Fire(cairo_t* cr, Rng& rng, const Blaze& b, std::initializer_list<double> xs, double base,
          double smoke_x, double smoke_y) {
  // Smoke is drawn first so that the flames lie over it.
  DrawSmoke(cr, rng, {smoke_x, smoke_y}, b.smoke, -7.0, 2.8, b.black ? kBlackSmoke : kGreySmoke);
  // Once the fire is out, embers glow at the base within 6 pixels either side of the smoke column.
  if (b.fire <= 0) {
    Embers(cr, rng, smoke_x - 6, smoke_x + 6, base);
    return;
  }
  for (double x : xs) {
    // Each flame is moved up to 0.8 pixels sideways, and its height is scaled by 0.6 to 1.1; a
    // fire of 10 gives heights between 6 and 11.
    DrawFlame(cr, rng, x + rng.Uniform(-0.8, 0.8), base, 5.0, b.fire * rng.Uniform(0.6, 1.1));
  }
}

}  // namespace

// Aggregate order follows VehicleLook: outline, body, body_dark, body_light, canvas, glass, tyre,
// hub, light.
VehicleLook TruckLook() {
  return {Rgb8(24, 26, 16),  Rgb8(92, 104, 58),  Rgb8(60, 68, 38),
          Rgb8(124, 136, 80), Rgb8(128, 122, 82), Rgb8(64, 80, 92),
          Rgb8(34, 34, 32),  Rgb8(122, 124, 102), Rgb8(240, 230, 170)};
}

// The canvas colour repeats the body colour; none of the BMP drawing functions read look.canvas.
VehicleLook BmpLook() {
  return {Rgb8(22, 26, 14),  Rgb8(80, 96, 58),   Rgb8(54, 66, 38),
          Rgb8(112, 130, 80), Rgb8(80, 96, 58),   Rgb8(64, 80, 92),
          Rgb8(42, 40, 36),  Rgb8(96, 104, 76),  Rgb8(230, 220, 160)};
}

// All nine colours are the same, outline included, so the vehicle comes out as a flat shape.
VehicleLook VehicleSilhouette(Rgb colour) {
  return {colour, colour, colour, colour, colour, colour, colour, colour, colour};
}

// Wheels go over the chassis rail, and the front part over the wheel nearest it.
void DrawTruck(cairo_t* cr, int frame, const VehicleLook& look) {
  TruckBody(cr, look, true);
  for (const Point& w : kTruckWheels) TruckWheel(cr, w, frame, look);
  TruckFront(cr, look);
}

// Road wheels sit on the track, and the hull's bottom edge (21.0) covers the top of the track
// (20.2); the turret goes last.
void DrawBmp(cairo_t* cr, int frame, const VehicleLook& look) {
  Tracks(cr, frame, kTrackLeft, kTrackRight, look);
  RoadWheels(cr, frame, kTrackRight, look);
  BmpHull(cr, look);
  BmpTurret(cr, look);
}

// The burnt truck sags onto its rear wheels; the canvas is gone.
void DrawTruckWreck(cairo_t* cr, int frame) {
  const VehicleLook look = WreckLook(TruckLook());
  Rng rng(0x7A0C0000u + frame);
  cairo_save(cr);
  // Translate, rotate and translate back turn the drawing by -3 degrees about the centre of the
  // third wheel. Points behind that wheel move down: the end of the bed at x 2.2, 30 pixels back,
  // drops about 30 * sin 3 degrees, roughly 1.6 pixels.
  cairo_translate(cr, kTruckWheels[2].x, kTruckWheels[2].y);
  cairo_rotate(cr, -3 * kDegree);
  cairo_translate(cr, -kTruckWheels[2].x, -kTruckWheels[2].y);
  TruckBody(cr, look, false);
  TruckFront(cr, look);
  cairo_restore(cr);
  // The wheels are drawn outside the tilt, frozen at frame 0, and the two with x below 20 are
  // lowered 0.6 pixels.
  for (const Point& w : kTruckWheels) TruckWheel(cr, {w.x, w.y + (w.x < 20 ? 0.6 : 0)}, 0, look);
  Fire(cr, rng, kTruckBlaze[frame], {7.0, 13.5, 20.0, 29.5}, 16.0, 14.0, 14.0);
}

// The burnt BMP: turret knocked askew with its gun drooping, the track
// thrown off the front wheels.
void DrawBmpWreck(cairo_t* cr, int frame) {
  const VehicleLook look = WreckLook(BmpLook());
  Rng rng(0xB3F00000u + frame);
  const double broken_right = 40.0;
  // The track ends at x 40 instead of 45.4, and the thrown run is drawn as a loose line beyond it.
  Tracks(cr, 0, kTrackLeft, broken_right, look);
  Line(cr, {41.0, 29.0}, {48.0, 28.6});  // the thrown track
  OutlinedStroke(cr, look.tyre, look.outline, 1.2, kOutline);
  // With right = 46 the same six road wheels are placed as on the running BMP, since x must be
  // below 42.
  RoadWheels(cr, 0, broken_right + 6, look);
  BmpHull(cr, look);
  cairo_save(cr);
  // The turret point (25.5, 15.2) is moved to (24.5, 14.6) and the turret is turned 9 degrees
  // clockwise on screen. The gun end at x 44.6, about 19 pixels forward, drops by 19 * sin 9
  // degrees, roughly 3 pixels.
  cairo_translate(cr, 24.5, 14.6);
  cairo_rotate(cr, 9 * kDegree);
  cairo_translate(cr, -25.5, -15.2);
  BmpTurret(cr, look);
  cairo_restore(cr);
  Fire(cr, rng, kBmpBlaze[frame], {20.0, 26.0, 36.0}, 15.0, 24.0, 12.0);
}

}  // namespace assetgen
