/*
 * Draws the game's icon once in a 256-unit design square and renders it at each desktop size as
 * PNG, and once as SVG. DrawIcon scales the context to the requested size, lays the dusk tile,
 * adds the soldier only from 48 pixels up, then draws the sight, whose line widths depend on the
 * pixel size.
 */
#include "icon.h"

#include <cairo-svg.h>

#include <cmath>
#include <stdexcept>

#include "image_files.h"
#include "scenery.h"

namespace assetgen {

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr double kDesign = 256;  // every icon is drawn on a 256-unit square
constexpr Rgb kInk = Rgb8(14, 10, 12);
constexpr Rgb kSightRed = Rgb8(236, 40, 30);

// A clockwise path of four corner arcs, which cairo_arc joins with the straight sides.
void RoundedSquare(cairo_t* cr, double inset, double radius) {
  const double a = inset, b = kDesign - inset;
  cairo_new_path(cr);
  cairo_arc(cr, b - radius, a + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, b - radius, b - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, a + radius, b - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, a + radius, a + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void DuskTile(cairo_t* cr) {
  RoundedSquare(cr, 10, 36);
  cairo_save(cr);
  // clip_preserve keeps the tile path, so once the restore drops the clip, the same path is
  // stroked as the 6-unit ink border.
  cairo_clip_preserve(cr);
  VerticalGradient(cr, 0, 0, kDesign, 190,
                   {{0, Rgb8(30, 18, 46)}, {0.55, Rgb8(150, 56, 52)}, {1, Rgb8(250, 170, 84)}});
  Sun(cr, {170, 188}, 30, Rgb8(255, 232, 170), Rgb8(255, 120, 40), 90);
  cairo_rectangle(cr, 0, 186, kDesign, kDesign - 186);
  SetColour(cr, Rgb8(30, 16, 20));
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_line_width(cr, 6);
  SetColour(cr, kInk);
  cairo_stroke(cr);
}

// The ring, the cross hairs with a gap round the aim point, and its red dot;
// the finest lines are thickened on the small icons so they survive.
void Sight(cairo_t* cr, int size) {
  // At 16 and 32 pixels the design is scaled by 1/16 or 1/8, so an 8-unit line would be half a
  // pixel or one pixel wide. These sizes get 14 units instead, cross hairs that run to the centre,
  // and a larger dot.
  const double thin = size <= 32 ? 14 : 8;
  const Point c = {128, 128};
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, 84, 0, 2 * M_PI);
  cairo_set_line_width(cr, thin + 6);
  SetColour(cr, kInk);
  cairo_stroke(cr);
  const double gap = size <= 32 ? 0 : 22;
  for (const Point& d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
    Line(cr, {c.x + d.x * gap, c.y + d.y * gap}, {c.x + d.x * 108, c.y + d.y * 108});
  }
  cairo_set_line_width(cr, thin);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, size <= 32 ? 14 : 9, 0, 2 * M_PI);
  SetColour(cr, kSightRed);
  cairo_fill(cr);
}

void DrawIcon(cairo_t* cr, int size) {
  cairo_scale(cr, size / kDesign, size / kDesign);
  DuskTile(cr);
  if (size >= 48) SoldierFigure(cr, AimPose(2), 118, 196, 110, kInk);
  Sight(cr, size);
}

}  // namespace

// The files go straight into icons_dir, so it must already exist.
void WriteIcons(const std::string& icons_dir) {
  for (int size : kIconSizes) {
    Picture p(size, size);
    DrawIcon(p.cr(), size);
    WritePng(p, icons_dir + "/" + std::to_string(size) + ".png");
  }
  WriteScalableIcon(icons_dir + "/kv.svg");
}

// The large icon's drawing as SVG, for desktops that scale icons themselves.
void WriteScalableIcon(const std::string& path) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kDesign, kDesign);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_t* cr = cairo_create(surface);
  // A size of 256 gives a scale of 1 and the full drawing with the soldier.
  DrawIcon(cr, int(kDesign));
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  // The status is read after cairo_surface_finish has written the file, so a failed write shows
  // here, and before the surface is destroyed.
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
  }
}

}  // namespace assetgen
