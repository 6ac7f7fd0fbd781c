/*
 * Renders the sprite strips for the game's soldiers, vehicles, rubble and wall, plus two medal
 * pictures, as BMPs in which one key colour marks transparency. Each entry in kKinds gives a frame
 * size and a draw callback that takes the frame index. WriteKeyedPictures renders each frame
 * through KeyedPicture, copies the frames side by side into one strip, writes the strip, and keeps
 * the frames in a Row. If a path is given, the rows go to a PNG contact sheet. There each frame is
 * enlarged over a sandy gradient with the key turned transparent, and a final strip shows some
 * kinds at the sizes the depth formula gives.
 */
#include "sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "cover.h"
#include "image_files.h"
#include "soldier.h"
#include "vehicles.h"

namespace assetgen {

namespace {

// Each strip holds this many frames, drawn with frame indices 0 to 5.
constexpr int kFrames = 6;

// `id` names the output file manN.bmp, and `name` labels the contact-sheet row.
struct Kind {
  int id;
  const char* name;
  int width, height;  // of one frame
  void (*draw)(cairo_t* cr, int frame);
};

// These wrappers adapt the drawing functions to Kind's callback signature.
void Walk(cairo_t* cr, int f) { DrawSoldier(cr, WalkPose(f), EnemyLook()); }
void Fall(cairo_t* cr, int f) { DrawSoldier(cr, FallPose(f), EnemyLook()); }
// The frame is ignored, so all six wall frames are the same.
void Wall(cairo_t* cr, int) { DrawWall(cr); }
void Truck(cairo_t* cr, int f) { DrawTruck(cr, f, TruckLook()); }
void Bmp(cairo_t* cr, int f) { DrawBmp(cr, f, BmpLook()); }

// A flash on the firing frames, a puff of smoke on the next, then the aim
// steadies.
void Aim(cairo_t* cr, int f) {
  const Pose p = AimPose(f);
  DrawSoldier(cr, p, EnemyLook());
  // (f + 5) % 6 is the previous frame with wraparound; for f = 0 it checks frame 5, so the strip
  // loops cleanly. If both this frame and the previous one fire, only the flash is drawn.
  if (AimFires(f)) {
    DrawMuzzleFlash(cr, {p.muzzle.x + 0.6, p.muzzle.y}, 5.2);
  } else if (AimFires((f + 5) % 6)) {
    cairo_new_path(cr);
    // Two puffs rise up and to the right of the muzzle.
    cairo_arc(cr, p.muzzle.x + 1.6, p.muzzle.y - 0.8, 1.3, 0, 2 * M_PI);
    cairo_arc(cr, p.muzzle.x + 3.0, p.muzzle.y - 1.8, 1.0, 0, 2 * M_PI);
    SetColour(cr, Rgb8(176, 172, 160));
    cairo_fill(cr);
  }
}

// Ids run from 1 to 10 in order. DepthRow finds a kind's frames at rows[id - 1], so this order
// must match the ids. The 260x260 wall is the only kind wider than 100, so it gets scale 1 on the
// contact sheet.
constexpr Kind kKinds[] = {
    {1, "soldier", 30, 30, Walk},           {2, "fallen soldier", 30, 30, Fall},
    {3, "rubble", 30, 30, DrawRubble},      {4, "broken rubble", 30, 30, DrawRubbleCollapse},
    {5, "attacking soldier", 30, 30, Aim},  {6, "protective wall", 260, 260, Wall},
    {7, "truck", 40, 30, Truck},            {8, "truck wreck", 40, 30, DrawTruckWreck},
    {9, "BMP", 50, 30, Bmp},                {10, "BMP wreck", 50, 30, DrawBmpWreck},
};

// Draws, hardens against the key, and keys the bottom-left pixel, by which
// the game knows what to leave out.
Picture KeyedPicture(int width, int height, void (*draw)(cairo_t*, int), int frame) {
  // The corner pixel is set last, after KeyTransparent, so it holds the key whatever the drawing
  // left there.
  Picture p(width, height);
  draw(p.cr(), frame);
  KeyTransparent(p);
  SetKeyPixel(p, 0, height - 1);
  return p;
}

// Copies `from` into its own rectangle of `to` (only there, so a copying
// operator leaves the rest alone).
void Place(const Picture& to, const Picture& from, double x, double y) {
  cairo_set_source_surface(to.cr(), from.surface(), x, y);
  // The rectangle limits the fill to the copied picture's own area.
  cairo_rectangle(to.cr(), x, y, from.width(), from.height());
  cairo_fill(to.cr());
}

// ---- medals ----

constexpr Rgb kMedalEdge = Rgb8(44, 30, 14);

void Ribbon(cairo_t* cr, std::initializer_list<Rgb> stripes) {
  // The stripes share the 10 px between x 5 and 15; five stripes are 2 px each.
  const double w = 10.0 / static_cast<double>(stripes.size());
  double x = 5.0;
  for (const Rgb& c : stripes) {
    cairo_rectangle(cr, x, 0.5, w, 8.5);
    SetColour(cr, c);
    cairo_fill(cr);
    x += w;
  }
  cairo_rectangle(cr, 5.0, 0.5, 10.0, 8.5);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kMedalEdge);
  cairo_stroke(cr);
  cairo_new_path(cr);
  // A small ring where the ribbon meets the medal.
  cairo_arc(cr, 10.0, 9.8, 1.3, 0, 2 * M_PI);
  FillOutlined(cr, Rgb8(200, 170, 90), kMedalEdge, 0.8);
}

void StarPath(cairo_t* cr, Point c, double outer, double inner) {
  cairo_new_path(cr);
  // Ten points alternate between the outer and inner radius every 36°. They start at −π/2, which
  // points straight up because y grows downward.
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double r = i % 2 ? inner : outer;
    cairo_line_to(cr, c.x + std::cos(a) * r, c.y + std::sin(a) * r);
  }
  cairo_close_path(cr);
}

void Shine(cairo_t* cr, Point c, double r, Rgb light, Rgb dark) {
  // The highlight's focus sits 0.35 r up and to the left of the centre. The caller must build the
  // path first; it is filled with preserve and then stroked as the edge.
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x - r * 0.35, c.y - r * 0.35, 0, c.x, c.y, r);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 1.0);
  SetColour(cr, kMedalEdge);
  cairo_stroke(cr);
}

// Red-white ribbon with a silver disc in a bronze rim, a star struck in it.
void RibbonMedal(cairo_t* cr, int) {
  Ribbon(cr, {Rgb8(170, 30, 30), Rgb8(236, 232, 220), Rgb8(170, 30, 30), Rgb8(236, 232, 220),
              Rgb8(170, 30, 30)});
  const Point c = {10.0, 16.0};
  cairo_new_path(cr);
  // A bronze disc of radius 5.6 lies under a silver disc of radius 4.0, leaving a rim 1.6 px wide.
  cairo_arc(cr, c.x, c.y, 5.6, 0, 2 * M_PI);
  Shine(cr, c, 5.6, Rgb8(214, 150, 86), Rgb8(120, 70, 30));
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, 4.0, 0, 2 * M_PI);
  Shine(cr, c, 4.0, Rgb8(250, 250, 246), Rgb8(150, 154, 160));
  StarPath(cr, c, 2.8, 1.2);
  SetColour(cr, Rgb8(110, 112, 120));
  cairo_fill(cr);
}

// Red ribbon with gold edges and a gold star.
void StarMedal(cairo_t* cr, int) {
  Ribbon(cr, {Rgb8(230, 190, 60), Rgb8(196, 24, 24), Rgb8(196, 24, 24), Rgb8(196, 24, 24),
              Rgb8(230, 190, 60)});
  const Point c = {10.0, 15.8};
  StarPath(cr, c, 6.6, 2.8);
  Shine(cr, c, 6.6, Rgb8(255, 244, 170), Rgb8(200, 140, 20));
  // A thin light line from the centre toward the top point (outer radius 6.6) marks a raised
  // ridge.
  Line(cr, c, {c.x, c.y - 5.4});
  cairo_set_line_width(cr, 0.6);
  SetColour(cr, Rgb8(255, 255, 220));
  cairo_stroke(cr);
}

constexpr int kMedalWidth = 20, kMedalHeight = 22;

// ---- contact sheet ----

// A copy with the key colour made transparent, for laying over a backdrop.
Picture Unkeyed(const Picture& keyed) {
  Picture p(keyed.width(), keyed.height());
  // The copy goes onto an empty picture. Only pixels exactly equal to kKeyPixel are then set to 0.
  Place(p, keyed, 0, 0);
  ForEachPixel(p, [](uint32_t& px) {
    if (px == kKeyPixel) px = 0;
  });
  return p;
}

void Enlarged(const Picture& to, const Picture& from, double x, double y, double scale) {
  cairo_save(to.cr());
  cairo_translate(to.cr(), x, y);
  cairo_scale(to.cr(), scale, scale);
  cairo_set_source_surface(to.cr(), from.surface(), 0, 0);
  // Nearest filtering keeps enlarged pixels as sharp blocks instead of blurring them.
  cairo_pattern_set_filter(cairo_get_source(to.cr()), CAIRO_FILTER_NEAREST);
  cairo_paint(to.cr());
  cairo_restore(to.cr());
}

// The sandy ground from the horizon colour to the mission's ground fill.
void Ground(const Picture& to, double x, double y, double w, double h) {
  VerticalGradient(to.cr(), x, y, w, h, {{0, Rgb8(216, 199, 148)}, {1, Rgb8(104, 87, 36)}});
}

// `scale` is the whole-number enlargement used on the contact sheet.
struct Row {
  std::string label;
  std::vector<Picture> frames;
  int scale;
};

// The game draws a 30-pixel frame from 4 pixels wide at the horizon to 60
// at the bottom; show frame 0 of the small kinds (the last fallen frame) at
// a few of those sizes, each on its own patch of ground.
constexpr int kDepths[] = {205, 225, 245, 265, 300, 340, 400};
// These are kind ids in the order named by the label written above the strip.
constexpr int kDepthKinds[] = {1, 5, 3, 2, 7, 9};
// This fits the largest cell: for example, the BMP at depth 400 is 60 px high.
constexpr int kDepthRowHeight = 124;

// (depth − 200) / 5 truncates, and the result is clamped to between 1 and the frame size. For a
// 30-px side at depth 205 this gives 1 + 15 − 13 = 3, so the side is 6 px; at depth 300 it gives
// 22, so 44 px. Width and height are computed separately, so aspect is not kept: a 50x30 BMP at
// depth 205 comes out 26x6.
int DepthHalfSize(int depth, int base_size) {
  return std::clamp((depth - 200) / 5 + base_size / 2 - 13, 1, base_size);
}

Picture DepthRow(const std::vector<Row>& rows) {
  int width = 0;
  for (int kind : kDepthKinds) {
    // The first pass must match the drawing pass below, one cell of 2·half + 6 per depth and 10
    // between kinds. All frames of a kind share one size, so frame 0 stands in for all of them.
    for (int depth : kDepths) width += 2 * DepthHalfSize(depth, rows[kind - 1].frames[0].width()) + 6;
    width += 10;
  }
  Picture strip(width, kDepthRowHeight);
  double x = 0;
  for (int kind : kDepthKinds) {
    // For kind 2 the fallen soldier's frame 5 is used; every other kind uses frame 0.
    const Picture frame = Unkeyed(rows[kind - 1].frames[kind == 2 ? 5 : 0]);
    for (int depth : kDepths) {
      const int half_w = DepthHalfSize(depth, frame.width());
      const int half_h = DepthHalfSize(depth, frame.height());
      // The patch is 2 px narrower than the cell, leaving a gap between patches. The figure is
      // inset 2 px and stands 2 px above the row's bottom.
      Ground(strip, x, 0, 2 * half_w + 4, kDepthRowHeight);
      cairo_save(strip.cr());
      cairo_translate(strip.cr(), x + 2, kDepthRowHeight - 2 - 2 * half_h);
      cairo_scale(strip.cr(), 2.0 * half_w / frame.width(), 2.0 * half_h / frame.height());
      cairo_set_source_surface(strip.cr(), frame.surface(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(strip.cr()), CAIRO_FILTER_NEAREST);
      cairo_paint(strip.cr());
      cairo_restore(strip.cr());
      x += 2 * half_w + 6;
    }
    x += 10;
  }
  return strip;
}

void WriteContactSheet(const std::vector<Row>& rows, const std::string& path) {
  constexpr int kGap = 6, kLabel = 18, kMargin = 10;
  const Picture depth_row = DepthRow(rows);
  // The sizing pass mirrors the drawing pass. Width is the widest row or depth strip plus margins;
  // for example, the soldier row is 2·10 + 6·(30·3 + 6) = 596, and the wall row is 1616.
  int width = depth_row.width() + 2 * kMargin, height = kMargin;
  for (const Row& r : rows) {
    const int cell = r.frames[0].width() * r.scale + kGap;
    width = std::max(width, 2 * kMargin + cell * static_cast<int>(r.frames.size()));
    height += kLabel + r.frames[0].height() * r.scale + kGap;
  }
  height += kLabel + depth_row.height() + kMargin;
  Picture sheet(width, height);
  cairo_t* cr = sheet.cr();
  SetColour(cr, Rgb8(40, 40, 40));
  cairo_paint(cr);
  double y = kMargin;
  for (const Row& r : rows) {
    Text(cr, r.label.c_str(), kMargin, y + 13, 13, Align::kLeft, Rgb8(240, 240, 240), {}, 0);
    y += kLabel;
    const double w = r.frames[0].width() * r.scale, h = r.frames[0].height() * r.scale;
    for (size_t f = 0; f < r.frames.size(); ++f) {
      const double x = kMargin + f * (w + kGap);
      Ground(sheet, x, y, w, h);
      // Unkeyed makes a temporary copy per frame, so the stored keyed frames stay unchanged.
      Enlarged(sheet, Unkeyed(r.frames[f]), x, y, r.scale);
    }
    y += h + kGap;
  }
  Text(cr, "depth sizes: soldier, attacking, rubble, fallen, truck, BMP", kMargin, y + 13, 13,
       Align::kLeft, Rgb8(240, 240, 240), {}, 0);
  // The depth strip goes below its label, at the y reached after the last row.
  Place(sheet, depth_row, kMargin, y + kLabel);
  WritePng(sheet, path);
}

}  // namespace

void WriteKeyedPictures(const std::string& cg_dir, const std::string& contact_sheet) {
  std::vector<Row> rows;
  for (const Kind& k : kKinds) {
    // Kinds wider than 100 (the wall) are shown at scale 1 and the rest at scale 3.
    Row row{"man" + std::to_string(k.id) + ".bmp: " + k.name, {}, k.width > 100 ? 1 : 3};
    Picture sheet(k.width * kFrames, k.height);
    for (int f = 0; f < kFrames; ++f) {
      row.frames.push_back(KeyedPicture(k.width, k.height, k.draw, f));
      // SOURCE copies each frame's pixels, alpha included, in place of the strip's instead of
      // blending them over it.
      cairo_set_operator(sheet.cr(), CAIRO_OPERATOR_SOURCE);
      Place(sheet, row.frames.back(), k.width * f, 0);
    }
    WriteBmp(sheet, cg_dir + "/man" + std::to_string(k.id) + ".bmp");
    rows.push_back(std::move(row));
  }
  // The medals are written as two separate files rather than a strip.
  Row medals{"kunsyou.bmp, kunsyou2.bmp", {}, 3};
  medals.frames.push_back(KeyedPicture(kMedalWidth, kMedalHeight, RibbonMedal, 0));
  medals.frames.push_back(KeyedPicture(kMedalWidth, kMedalHeight, StarMedal, 0));
  WriteBmp(medals.frames[0], cg_dir + "/kunsyou.bmp");
  WriteBmp(medals.frames[1], cg_dir + "/kunsyou2.bmp");
  // Appended after the ten kinds, so rows[0..9] still match kind ids 1–10 for DepthRow.
  rows.push_back(std::move(medals));
  // With an empty path no contact sheet is made.
  if (!contact_sheet.empty()) WriteContactSheet(rows, contact_sheet);
}

}  // namespace assetgen
