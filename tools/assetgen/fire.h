// Fire and smoke of the burning wrecks.
#pragma once
#include "paint.h"

namespace assetgen {

// One tongue of fire rising from (x, base): red rim, orange body, yellow core.
void DrawFlame(cairo_t* cr, Rng& rng, double x, double base, double width, double height);

struct SmokeLook {
  Rgb colour, outline;
  double outline_width;
};
// A column of puffs rising from (x, y), swelling and bending by `drift` as
// it climbs. Outlines go under all puffs so the column reads as one shape.
void DrawSmoke(cairo_t* cr, Rng& rng, Point from, double height, double drift, double size,
               const SmokeLook& look);

}  // namespace assetgen
