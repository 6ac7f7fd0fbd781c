#pragma once
// Platform internal: the canvas's own aliased rasteriser. It keeps no state
// between calls, allocates nothing and paints each shape row by row, every
// row's span worked out once.
//
// The rules (docs/hacking.md says the same):
// - Pixel (x, y) is the unit square [x, x+1) x [y, y+1); a shape covers it
//   when the shape holds the square's centre (x + 0.5, y + 0.5).
// - A shape's path runs through pixel centres: a line from (x0, y0) to
//   (x1, y1) runs from centre to centre; the outline of the box
//   [x1,x2) x [y1,y2) runs through the centres of its outermost pixels, an
//   ellipse's path being the ellipse inscribed in that outline.
// - A pen of width 0 or 1 is thin: a line is every pixel a Bresenham walk
//   visits from the start up to, not including, the end; a frame is the
//   box's outermost pixels; an ellipse's outline is those pixels of its
//   shape (the pixels whose centres lie in the ellipse of the whole box,
//   edge included) that a row above or below does not reach as far.
// - A pen of width w >= 2 is a disc of diameter w swept along the path:
//   it covers a pixel whose centre lies within w/2 of the path, edge
//   included, so lines get round ends and frames round corners. An even
//   pen is centred half a pixel up and left of the path, so across a
//   straight part it covers exactly w pixels either way.
// - Around an ellipse of radii (rx, ry) the pen covers what lies between
//   the ellipse of radii (rx + w/2, ry + w/2), edge included, and the one
//   of radii (rx - w/2, ry - w/2), edge included; when w/2 reaches the
//   smaller radius the pen fills the whole outer ellipse. The pen also keeps
//   every pixel whose four neighbours the outer ellipse does not all hold,
//   so the ring closes even round a thin ellipse's sharp ends.
// - A brush fills what the pen leaves inside: the inside of a box's frame,
//   the inside of an ellipse's inner edge (thin pens: the shape less its
//   outline).
// - Every shape is cut to the clip box (itself inside the picture); a
//   pixel's colour never depends on the clip, so a clipped shape is the
//   whole shape cut.
#include <cstdint>

namespace kv {

struct BitmapPixels;

struct ClipBox {
  int x1, y1, x2, y2;  // [x1,x2) x [y1,y2)
};

// The whole picture as a clip box.
ClipBox WholePicture(const BitmapPixels& p);

// Fills [x1,x2) x [y1,y2) with one pixel value.
void PaintBox(BitmapPixels& p, ClipBox clip, int x1, int y1, int x2, int y2, std::uint32_t pixel);

// A line with the pen; pens of width 1 or less are thin.
void PaintLine(BitmapPixels& p, ClipBox clip, int x0, int y0, int x1, int y1, int pen_width,
               std::uint32_t pen);

// The outline of the box [x1,x2) x [y1,y2) (x1 < x2, y1 < y2).
void PaintFrame(BitmapPixels& p, ClipBox clip, int x1, int y1, int x2, int y2, int pen_width,
                std::uint32_t pen);

// The ellipse of the box [x1,x2) x [y1,y2) (x1 < x2, y1 < y2), filled with
// the brush when one is given.
void PaintEllipse(BitmapPixels& p, ClipBox clip, int x1, int y1, int x2, int y2, int pen_width,
                  std::uint32_t pen, const std::uint32_t* brush);

}  // namespace kv
