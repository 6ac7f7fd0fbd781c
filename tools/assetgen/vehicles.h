// The truck and the armoured vehicle "BMP", running and burnt out. Side
// views facing right, wheels and tracks on the bottom row: the truck in a
// 40 x 30 frame, the BMP in 50 x 30.
#pragma once
#include "paint.h"

namespace assetgen {

struct VehicleLook {
  Rgb outline, body, body_dark, body_light, canvas, glass, tyre, hub, light;
};

VehicleLook TruckLook();
VehicleLook BmpLook();
VehicleLook VehicleSilhouette(Rgb colour);

// Running frames: the wheels turn and the track links run on, one step a frame.
void DrawTruck(cairo_t* cr, int frame, const VehicleLook& look);
void DrawBmp(cairo_t* cr, int frame, const VehicleLook& look);
// Burning frames 0..4 with the flames dying down, frame 5 only smoking.
void DrawTruckWreck(cairo_t* cr, int frame);
void DrawBmpWreck(cairo_t* cr, int frame);

}  // namespace assetgen
