// Landscape pieces of the full-screen pictures: skies, sun, ridges, ruins,
// smoke, wire, and the game's soldiers and vehicles as silhouettes.
#pragma once
#include "paint.h"
#include "soldier.h"
#include "vehicles.h"

namespace assetgen {

void Sun(cairo_t* cr, Point c, double r, Rgb core, Rgb glow, double glow_radius);
// A round glow of light, e.g. a flare or the fire under smoke.
void Glow(cairo_t* cr, Point c, double r, Rgb colour, double alpha);
// A rolling skyline around base_y, filled down to the bottom.
void Ridge(cairo_t* cr, Rng& rng, double base_y, double height, double bottom, Rgb colour);
// Rolling near ground from about base_y down, shaded toward the viewer.
void Field(cairo_t* cr, Rng& rng, double base_y, double height, Rgb top, Rgb bottom);
// Broken buildings standing on `ground`; some windows glow with fire.
void Ruins(cairo_t* cr, Rng& rng, double x0, double x1, double ground, double max_height,
           Rgb colour, Rgb window);
// A soft, translucent smoke column rising from base.
void SoftSmoke(cairo_t* cr, Rng& rng, Point base, double height, double drift, double width,
               Rgb colour, double alpha);
// Thin cloud streaks, lit along their lower edge.
void CloudStreaks(cairo_t* cr, Rng& rng, double y0, double y1, int count, Rgb colour, Rgb lit,
                  double alpha);
// Heaped fair-weather clouds: soft white puffs with greyer undersides.
void Cumulus(cairo_t* cr, Rng& rng, Point c, double width, Rgb light, Rgb shade);
// Posts with a coil of barbed wire between x0 and x1, standing on y.
void BarbedWire(cairo_t* cr, double x0, double x1, double y, double scale, Rgb colour);
void Stars(cairo_t* cr, Rng& rng, double y_max, int count);

// The game's own figures, drawn as silhouettes standing on (x, ground).
void SoldierFigure(cairo_t* cr, const Pose& pose, double x, double ground, double height,
                   Rgb colour, bool facing_left = false);
enum class Vehicle { kTruck, kBmp };
void VehicleFigure(cairo_t* cr, Vehicle v, double x, double ground, double length, Rgb colour,
                   bool facing_left = false);

// Darkens the picture's left side, where the game writes its text: solid
// up to solid_to, fading out by fade_to.
void DarkenLeft(cairo_t* cr, double solid_to, double fade_to, double alpha);
void Vignette(cairo_t* cr, double w, double h, double strength);
// Film grain, so the broad gradients do not band.
void Grain(Picture& p, Rng& rng, int amount);

}  // namespace assetgen
