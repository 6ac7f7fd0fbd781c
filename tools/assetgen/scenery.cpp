/*
 * Paints the scenery layers of the backgrounds: glows and a sun, ridge and field silhouettes,
 * ruined buildings, smoke, clouds, wire and stars, small soldier and vehicle silhouettes, and
 * whole-frame shading and grain. Every random choice is drawn from the caller's Rng, so the order
 * of the calls and the number of draws each makes decide the picture; an extra draw anywhere
 * changes everything drawn after it. Coordinates use fixed ranges: ridges span x from -10 to 730,
 * fields and the left shade reach y 400, and stars and clouds scatter around x 0 to 600. Each
 * helper fills or strokes the path it builds.
 */
#include "scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

// The alpha runs from alpha_inner at the centre to alpha_mid at fraction mid of the radius, and
// then to zero at r. The path is cleared first so only this disc is filled.
void RadialFade(cairo_t* cr, Point c, double r, Rgb colour, double alpha_inner, double mid,
                double alpha_mid) {
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
  cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, alpha_inner);
  cairo_pattern_add_color_stop_rgba(p, mid, colour.r, colour.g, colour.b, alpha_mid);
  cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void Sun(cairo_t* cr, Point c, double r, Rgb core, Rgb glow, double glow_radius) {
  // The wide glow is painted first so the solid disc sits on top of it.
  RadialFade(cr, c, glow_radius, glow, 0.6, 0.25, 0.25);
  cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
  cairo_pattern_add_color_stop_rgb(p, 0, core.r, core.g, core.b);
  // The rim is 35 percent of the way from the core colour to the glow colour, so the disc edge
  // blends into the halo.
  const Rgb rim = Mix(core, glow, 0.35);
  cairo_pattern_add_color_stop_rgb(p, 1, rim.r, rim.g, rim.b);
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Glow(cairo_t* cr, Point c, double r, Rgb colour, double alpha) {
  // The alpha falls to 35 percent of its value at three tenths of the radius, then to nothing at
  // the edge.
  RadialFade(cr, c, r, colour, alpha, 0.3, alpha * 0.35);
}

namespace {

// Sums three sine waves whose frequencies are scaled by 1, 4 and 16, with weights 0.6, 0.3 and
// 0.1. The weights add up to 1, so n stays in -1 to 1 and the crest stays between base_y (n = -1)
// and base_y - height (n = 1). Each call takes six draws from rng.
void RidgePath(cairo_t* cr, Rng& rng, double base_y, double height, double bottom) {
  double f[3], phase[3];
  for (int i = 0; i < 3; ++i) {
    f[i] = rng.Uniform(0.006, 0.012) * (1 << (2 * i));
    phase[i] = rng.Uniform(0, 2 * M_PI);
  }
  cairo_new_path(cr);
  // The outline starts and ends at bottom, so the fill covers everything below the crest.
  cairo_move_to(cr, -10, bottom);
  for (double x = -10; x <= 730; x += 4) {
    const double n = 0.6 * std::sin(x * f[0] + phase[0]) + 0.3 * std::sin(x * f[1] + phase[1]) +
                     0.1 * std::sin(x * f[2] + phase[2]);
    cairo_line_to(cr, x, base_y - height * (0.5 + 0.5 * n));
  }
  cairo_line_to(cr, 730, bottom);
  cairo_close_path(cr);
}

}  // namespace

void Ridge(cairo_t* cr, Rng& rng, double base_y, double height, double bottom, Rgb colour) {
  RidgePath(cr, rng, base_y, height, bottom);
  SetColour(cr, colour);
  cairo_fill(cr);
}

void Field(cairo_t* cr, Rng& rng, double base_y, double height, Rgb top, Rgb bottom) {
  // The gradient starts at the highest possible crest, so top only shows fully where a peak
  // reaches it.
  RidgePath(cr, rng, base_y, height, 400);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, base_y - height, 0, 400);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Ruins(cairo_t* cr, Rng& rng, double x0, double x1, double ground, double max_height,
           Rgb colour, Rgb window) {
  // Buildings are placed until x passes x1, so the last one can extend past x1.
  for (double x = x0; x < x1;) {
    const double w = rng.Uniform(18, 56), h = max_height * rng.Uniform(0.35, 1.0);
    // The right wall is 45 to 100 percent as tall as the left one, and the broken top slopes
    // between the two.
    const double right_h = h * rng.Uniform(0.45, 1.0);
    cairo_new_path(cr);
    cairo_move_to(cr, x, ground);
    cairo_line_to(cr, x, ground - h);
    const int breaks = 2 + rng.Below(3);
    for (int i = 1; i <= breaks; ++i) {  // the broken top
      // With 3 breaks, t is 0.25, 0.5 and 0.75. Each point's height is interpolated between the
      // walls and then scaled by 0.7 to 1.05 for a jagged edge.
      const double t = static_cast<double>(i) / (breaks + 1);
      cairo_line_to(cr, x + w * t, ground - (h + (right_h - h) * t) * rng.Uniform(0.7, 1.05));
    }
    cairo_line_to(cr, x + w, ground - right_h);
    cairo_line_to(cr, x + w, ground);
    cairo_close_path(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
    for (double wy = ground - h + 8; wy < ground - 6; wy += 10) {
      for (double wx = x + 4; wx < x + w - 6; wx += 9) {
        // Windows in the right half that sit higher than the lower right wall, plus a 6-pixel
        // margin, are skipped.
        if (wy < ground - right_h + 6 && wx > x + w / 2) continue;
        // About one position in seven gets a lit window. A draw is made for every candidate
        // position, so the number of draws grows with building size.
        if (rng.Below(7) != 0) continue;
        cairo_rectangle(cr, wx, wy, 3.5, 4.5);
        SetColour(cr, window);
        cairo_fill(cr);
      }
    }
    x += w + rng.Uniform(0, 14);
  }
}

void SoftSmoke(cairo_t* cr, Rng& rng, Point base, double height, double drift, double width,
               Rgb colour, double alpha) {
  // Puffs rise from base to base.y - height. The drift grows as t^1.6, so the column bends more
  // the higher it goes. Each puff's radius grows from 0.35 to 1.25 of width while its alpha falls
  // to 40 percent: at t = 1 the radius is about 1.25 width and the alpha is 0.4 alpha.
  constexpr int kPuffs = 40;
  for (int i = 0; i < kPuffs; ++i) {
    const double t = static_cast<double>(i) / (kPuffs - 1);
    const Point c = {base.x + drift * std::pow(t, 1.6) + rng.Uniform(-0.2, 0.2) * width,
                     base.y - height * t};
    const double r = width * (0.35 + 0.9 * t) * rng.Uniform(0.8, 1.2);
    RadialFade(cr, c, r, colour, alpha * (1 - 0.6 * t), 0.5, alpha * 0.5 * (1 - 0.6 * t));
  }
}

void CloudStreaks(cairo_t* cr, Rng& rng, double y0, double y1, int count, Rgb colour, Rgb lit,
                  double alpha) {
  for (int i = 0; i < count; ++i) {
    const double cx = rng.Uniform(-50, 650), cy = rng.Uniform(y0, y1);
    const double w = rng.Uniform(80, 220), h = rng.Uniform(3, 8);
    // Each streak is a wide ellipse plus a flatter lit layer below it: 0.45 h lower, 60 percent as
    // tall and 70 percent as opaque.
    for (int layer = 0; layer < 2; ++layer) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy + layer * h * 0.45);
      cairo_scale(cr, w / 2, h / 2 * (layer ? 0.6 : 1.0));
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      // The path is fixed in device space when it is built, so restoring before the fill keeps the
      // ellipse and only drops the scale.
      cairo_restore(cr);
      SetColour(cr, layer ? lit : colour, alpha * (layer ? 0.7 : 1.0));
      cairo_fill(cr);
    }
  }
}

void Cumulus(cairo_t* cr, Rng& rng, Point c, double width, Rgb light, Rgb shade) {
  struct Puff {
    Point at;
    double r;
  };
  Puff puffs[24];
  // Puffs spread over 0.4 width either side of the centre. Near the middle they are larger and
  // lifted higher, which gives the cloud a heaped crown.
  for (Puff& p : puffs) {
    const double t = rng.Uniform(-1, 1);
    const double r = width * rng.Uniform(0.1, 0.2) * (1.2 - std::abs(t) * 0.5);
    p = {{c.x + t * width * 0.4, c.y - r * rng.Uniform(0.2, 1.0) * (1.3 - std::abs(t))}, r};
  }
  // Heaped tops over a flat base: the puffs end at the cloud's floor.
  cairo_save(cr);
  // The clip's bottom edge is 0.12 width below c.y, so every puff is cut off along one flat base.
  cairo_rectangle(cr, c.x - width, c.y - width, 2 * width, width + width * 0.12);
  cairo_clip(cr);
  // The shade pass, set slightly lower and larger, is painted under the light pass, set slightly
  // higher, so a dark rim shows along the lower edges.
  for (const Puff& p : puffs) RadialFade(cr, {p.at.x, p.at.y + p.r * 0.18}, p.r * 1.06, shade, 0.9, 0.8, 0.85);
  for (const Puff& p : puffs) RadialFade(cr, {p.at.x, p.at.y - p.r * 0.12}, p.r, light, 1.0, 0.8, 0.95);
  cairo_restore(cr);
}

void BarbedWire(cairo_t* cr, double x0, double x1, double y, double scale, Rgb colour) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, 2.2 * scale);
  // Crossed posts stand every 70 * scale.
  for (double x = x0; x <= x1; x += 70 * scale) {  // crossed posts
    Line(cr, {x - 8 * scale, y}, {x + 6 * scale, y - 30 * scale});
    Line(cr, {x + 8 * scale, y}, {x - 6 * scale, y - 30 * scale});
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 1.0 * scale);
  // Loops every 5 * scale, squeezed to 55 percent width, overlap into a coil between the posts.
  for (double x = x0; x <= x1; x += 5 * scale) {  // the coil
    cairo_save(cr);
    cairo_translate(cr, x, y - 13 * scale);
    cairo_scale(cr, 0.55, 1.0);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 11 * scale, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_stroke(cr);
  }
}

void Stars(cairo_t* cr, Rng& rng, double y_max, int count) {
  for (int i = 0; i < count; ++i) {
    const double x = rng.Uniform(0, 600), y = rng.Uniform(0, y_max);
    cairo_new_path(cr);
    cairo_arc(cr, x, y, rng.Uniform(0.4, 1.1), 0, 2 * M_PI);
    // Brightness fades with height: at y = y_max the alpha factor is 0.3 of the drawn value.
    SetColour(cr, Rgb8(255, 250, 230), rng.Uniform(0.3, 0.9) * (1 - y / y_max * 0.7));
    cairo_fill(cr);
  }
}

void SoldierFigure(cairo_t* cr, const Pose& pose, double x, double ground, double height,
                   Rgb colour, bool facing_left) {
  // The figure is mirrored through a negative x scale. The frame point (15, 29.6), the bottom
  // centre of a 30-pixel frame, lands on (x, ground). For example, height 52 gives s = 2.
  const double s = height / 26.0;  // the figure stands about 26 of its 30 frame pixels
  cairo_save(cr);
  cairo_translate(cr, x, ground);
  cairo_scale(cr, facing_left ? -s : s, s);
  cairo_translate(cr, -15, -29.6);
  DrawSoldier(cr, pose, SilhouetteLook(colour));
  cairo_restore(cr);
}

void VehicleFigure(cairo_t* cr, Vehicle v, double x, double ground, double length, Rgb colour,
                   bool facing_left) {
  // The frame is 40 wide for a truck and 50 otherwise, and 30 tall. Its bottom centre is anchored
  // at (x, ground) and frame 0 is drawn.
  const double frame_width = v == Vehicle::kTruck ? 40 : 50;
  const double s = length / frame_width;
  cairo_save(cr);
  cairo_translate(cr, x, ground);
  cairo_scale(cr, facing_left ? -s : s, s);
  cairo_translate(cr, -frame_width / 2, -30);
  if (v == Vehicle::kTruck) {
    DrawTruck(cr, 0, VehicleSilhouette(colour));
  } else {
    DrawBmp(cr, 0, VehicleSilhouette(colour));
  }
  cairo_restore(cr);
}

void DarkenLeft(cairo_t* cr, double solid_to, double fade_to, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, fade_to, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.02, 0.02, 0.03, alpha);
  // solid_to must not exceed fade_to, since stop offsets lie in 0 to 1. For example, solid_to 100
  // with fade_to 300 puts the end of the solid part at 0.333.
  cairo_pattern_add_color_stop_rgba(p, solid_to / fade_to, 0.02, 0.02, 0.03, alpha);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.02, 0.03, 0);
  cairo_rectangle(cr, 0, 0, fade_to, 400);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Vignette(cairo_t* cr, double w, double h, double strength) {
  cairo_pattern_t* p =
      cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2, h / 2, std::hypot(w, h) / 2);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Grain(Picture& p, Rng& rng, int amount) {
  ForEachPixel(p, [&](uint32_t& px) {
    // One value in -amount to amount is drawn per pixel, in row order, and added equally to red,
    // green and blue. Each result is clamped to 0 to 255, and alpha is kept as it was.
    const int n = rng.Below(2 * amount + 1) - amount;
    uint32_t v = px & 0xFF000000;
    for (int shift = 0; shift <= 16; shift += 8) {
      const int c = std::clamp(static_cast<int>((px >> shift) & 0xFF) + n, 0, 255);
      v |= static_cast<uint32_t>(c) << shift;
    }
    px = v;
  });
}

}  // namespace assetgen
