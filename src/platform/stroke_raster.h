#pragma once
// Platform internal: wide lines and ellipses rasterised here pixel for pixel
// as Cairo's path rasteriser draws them with antialiasing off, so drawing
// one costs no heap.
#include "platform/colour.h"

namespace kv {

struct BitmapPixels;

// Draws the line from (x0, y0) to (x1, y1) with round ends (a line of no
// length is a dot). False, with nothing drawn, for what it leaves to Cairo:
// a line too far out or too large for its fixed pools.
bool RasteriseWideLine(BitmapPixels& p, int x0, int y0, int x1, int y1, int pen_width, Colour pen);

// Draws the ellipse of the box [x1,x2) x [y1,y2), filled with the brush when
// one is given, as the shape stamps' own drawing does. False, with nothing
// drawn, when it is left to Cairo.
bool RasteriseEllipse(BitmapPixels& p, int x1, int y1, int x2, int y2, int pen_width, Colour pen,
                      const Colour* brush);

}  // namespace kv
