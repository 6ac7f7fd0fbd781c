#pragma once
// Platform internal: shapes drawn with a pen wider than one pixel.
#include "platform/colour.h"

namespace kv {

struct BitmapPixels;

// Drawn as Cairo's path rasteriser draws them. A small shape is drawn once
// per size, pen and stroke settings and afterwards stamped from the rows it
// gave: pixel for pixel the same, since moving a shape by whole pixels moves
// its pixels alike. Lines, and ellipses a side of the picture cuts, are
// rasterised afresh each time (stroke_raster.h).

// The ellipse of the box [x1,x2) x [y1,y2) (x1 < x2, y1 < y2), filled with
// the brush when one is given.
void WideEllipse(BitmapPixels& p, int x1, int y1, int x2, int y2, int pen_width, Colour pen,
                 const Colour* brush);
// The outline of the rectangle [x1,x2) x [y1,y2), with round corners.
void WideFrame(BitmapPixels& p, int x1, int y1, int x2, int y2, int pen_width, Colour pen);
// A line with round ends.
void WideLine(BitmapPixels& p, int x0, int y0, int x1, int y1, int pen_width, Colour pen);

// Cairo's own drawing of a shape straight onto the picture, which every
// other way of drawing it must match (shapes too large to stamp, and
// settings the rasteriser here does not follow, are drawn so).
enum class Outline { Ellipse, Frame, Line };
void TraceShape(BitmapPixels& p, Outline outline, int x1, int y1, int x2, int y2, int pen_width,
                Colour pen, const Colour* brush);

}  // namespace kv
