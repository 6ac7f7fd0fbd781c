/*
 * Draws the flames and smoke of the wrecks; every random variation comes from the Rng the caller
 * passes, so the caller's seed fixes the look.
 */
#include "fire.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

void DrawFlame(cairo_t* cr, Rng& rng, double x, double base, double width, double height) {
  const double lean = rng.Uniform(-0.25, 0.25) * width;
  const double wobble = rng.Uniform(-0.15, 0.15) * width;
  const Rgb layers[3] = {Rgb8(200, 50, 18), Rgb8(250, 138, 30), Rgb8(255, 228, 112)};
  // Each layer is narrower and shorter than the last and is drawn over it. Width 10 and height 20
  // give half-widths 5, 3.5 and 2 and heights 20, 14.4 and 8.8. lean and wobble are shared, so the
  // tips bend together.
  for (int i = 0; i < 3; ++i) {
    const double w = width * (1.0 - 0.3 * i) / 2;
    const double h = height * (1.0 - 0.28 * i);
    cairo_new_path(cr);
    cairo_move_to(cr, x - w, base);
    cairo_curve_to(cr, x - w, base - h * 0.5, x - w * 0.2 + wobble, base - h * 0.7, x + lean,
                   base - h);
    cairo_curve_to(cr, x + w * 0.2 + wobble, base - h * 0.6, x + w, base - h * 0.45, x + w, base);
    cairo_close_path(cr);
    SetColour(cr, layers[i]);
    cairo_fill(cr);
  }
}

void DrawSmoke(cairo_t* cr, Rng& rng, Point from, double height, double drift, double size,
               const SmokeLook& look) {
  struct Puff {
    double x, y, r;
  };
  // A minimum of 3 keeps count - 1 above zero. Height 40 with size 8 gives 40 / 5.6, so 7 puffs. t
  // runs from 0 to 1, so the sideways drift grows as t squared and the radius goes from 0.45 to
  // 1.2 times size.
  const int count = std::max(3, static_cast<int>(height / (size * 0.7)));
  std::vector<Puff> puffs;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / (count - 1);
    puffs.push_back({from.x + drift * t * t + rng.Uniform(-0.3, 0.3) * size,
                     from.y - height * t + rng.Uniform(-0.2, 0.2) * size,
                     size * (0.45 + 0.75 * t) * rng.Uniform(0.85, 1.15)});
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (const Puff& p : puffs) {
      cairo_new_path(cr);
      cairo_arc(cr, p.x, p.y, p.r + (pass == 0 ? look.outline_width : 0), 0, 2 * M_PI);
      SetColour(cr, pass == 0 ? look.outline : look.colour);
      cairo_fill(cr);
    }
  }
}

}  // namespace assetgen
