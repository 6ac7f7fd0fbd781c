#pragma once
// Platform internal: a long line with a wide pen, rasterised here pixel for
// pixel as Cairo's path rasteriser draws it, so a tracer costs no heap.
#include "platform/colour.h"

namespace kv {

struct BitmapPixels;

// Draws the line from (x0, y0) to (x1, y1) with round ends, as a Cairo
// stroke with antialiasing off would. False, with nothing drawn, for what it
// leaves to Cairo: a line of no length, a pen too wide for its room, or a
// line that reaches past the picture's left or right edge.
bool RasteriseWideLine(BitmapPixels& p, int x0, int y0, int x1, int y1, int pen_width, Colour pen);

}  // namespace kv
