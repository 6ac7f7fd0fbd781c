#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/draw/bitmap.h"
#include "platform/draw/canvas.h"
#include "platform/draw/pixels.h"
#include "platform/draw/raster.h"
#include "support/golden.h"

namespace kv {
namespace {

constexpr std::uint32_t kPen = 0xFF0000, kBrush = 0x00FF00, kBack = 0x000000;

enum class Shape { Ellipse, EllipseClear, Frame, Line };

struct Draw {
  Shape shape;
  int x1, y1, x2, y2, pen;
};

void Paint(BitmapPixels& p, ClipBox clip, const Draw& d) {
  const std::uint32_t brush = kBrush;
  switch (d.shape) {
    case Shape::Ellipse: PaintEllipse(p, clip, d.x1, d.y1, d.x2, d.y2, d.pen, kPen, &brush); break;
    case Shape::EllipseClear: PaintEllipse(p, clip, d.x1, d.y1, d.x2, d.y2, d.pen, kPen, nullptr); break;
    case Shape::Frame: PaintFrame(p, clip, d.x1, d.y1, d.x2, d.y2, d.pen, kPen); break;
    case Shape::Line: PaintLine(p, clip, d.x1, d.y1, d.x2, d.y2, d.pen, kPen); break;
  }
}

// A shape drawn in a cell of its own, copied into the sheet at (x, y): what
// the cell's sides cut is cut as the picture's sides cut it.
void PasteCell(Bitmap& sheet, int x, int y, int w, int h, const Draw& d) {
  Bitmap cell(w, h);
  Paint(cell.pixels(), WholePicture(cell.pixels()), d);
  sheet.canvas().BitBlt(x, y, w, h, cell, 0, 0, RasterOp::Copy);
}

// The sheet of primitives: ellipses of sizes 1 to 40 with the pens the fight
// uses, pens 1 to 32 on an ellipse, a frame and a line, and shapes cut by
// each side of the picture.
void DrawPrimitivesSheet(Bitmap& sheet) {
  sheet.SetSize(960, 48 * 8 + 64 * 6 + 48 * 3);
  int y = 0;
  for (int pen : {1, 2, 3, 4}) {
    for (int size = 1; size <= 40; ++size) {
      const int col = (size - 1) % 20, row = (size - 1) / 20;
      const int w = size, h = size * 2 / 3 + 1;
      PasteCell(sheet, col * 48, y + row * 48, 48, 48, {Shape::Ellipse, 24 - w / 2, 24 - h / 2, 24 - w / 2 + w, 24 - h / 2 + h, pen});
    }
    y += 96;
  }
  for (Shape shape : {Shape::EllipseClear, Shape::Frame, Shape::Line}) {
    for (int pen = 1; pen <= 32; ++pen) {
      const int col = (pen - 1) % 16, row = (pen - 1) / 16;
      const Draw d = shape == Shape::Line ? Draw{shape, 18, 22, 45, 41, pen} : Draw{shape, 20, 24, 44, 40, pen};
      PasteCell(sheet, col * 60, y + row * 64, 60, 64, d);
    }
    y += 128;
  }
  // Cut at the left, top, right and bottom side of a 48 x 48 cell.
  const int shifts[4][2] = {{-20, 0}, {0, -20}, {20, 0}, {0, 20}};
  int cell = 0;
  for (Shape shape : {Shape::Ellipse, Shape::Frame, Shape::Line}) {
    for (int pen : {1, 2, 3, 8, 32}) {
      for (const auto& s : shifts) {
        const Draw d = shape == Shape::Line ? Draw{shape, 8 + s[0], 30 + s[1], 40 + s[0], 14 + s[1], pen}
                                            : Draw{shape, 6 + s[0], 10 + s[1], 42 + s[0], 38 + s[1], pen};
        PasteCell(sheet, (cell % 20) * 48, y + (cell / 20) * 48, 48, 48, d);
        ++cell;
      }
    }
  }
}

TEST(RasterGolden, PrimitivesSheet) {
  Bitmap sheet;
  DrawPrimitivesSheet(sheet);
  test::ExpectGolden(sheet, "primitives");
}

// Random shapes of the sizes the fight draws and larger, some far outside.
Draw RandomDraw(std::mt19937& rng, int span) {
  std::uniform_int_distribution<int> place(-span / 2, span + span / 2), size(1, 48), pen(0, 34), kind(0, 3);
  Draw d{Shape(kind(rng)), place(rng), place(rng), 0, 0, pen(rng)};
  if (d.shape == Shape::Line) {
    d.x2 = place(rng), d.y2 = place(rng);
  } else {
    d.x2 = d.x1 + size(rng), d.y2 = d.y1 + size(rng);
  }
  return d;
}

// A shape drawn under a clip box is the shape drawn whole, cut to the box;
// and drawn on a small picture it is the same shape cut by its sides.
TEST(RasterRules, ClippedShapeIsTheWholeShapeCut) {
  std::mt19937 rng(19);
  for (int i = 0; i < 500; ++i) {
    const Draw d = RandomDraw(rng, 64);
    Bitmap whole(200, 200), clipped(200, 200), small(64, 64);
    const int dx = 68, dy = 68;  // the small picture sits here in the large ones
    Draw moved = d;
    moved.x1 += dx, moved.x2 += dx, moved.y1 += dy, moved.y2 += dy;
    Paint(whole.pixels(), WholePicture(whole.pixels()), moved);
    std::uniform_int_distribution<int> edge(0, 199);
    int cx1 = edge(rng), cx2 = edge(rng), cy1 = edge(rng), cy2 = edge(rng);
    if (cx2 < cx1) std::swap(cx1, cx2);
    if (cy2 < cy1) std::swap(cy1, cy2);
    Paint(clipped.pixels(), {cx1, cy1, cx2, cy2}, moved);
    Paint(small.pixels(), WholePicture(small.pixels()), d);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= cx1 && x < cx2 && y >= cy1 && y < cy2;
        wrong += clipped.Pixel(x, y) != (inside ? whole.Pixel(x, y) : kBlack);
        if (x >= dx && x < dx + 64 && y >= dy && y < dy + 64) wrong += small.Pixel(x - dx, y - dy) != whole.Pixel(x, y);
      }
    ASSERT_EQ(wrong, 0) << "case " << i << ": shape " << int(d.shape) << " " << d.x1 << "," << d.y1 << " " << d.x2
                        << "," << d.y2 << " pen " << d.pen;
  }
}

// An ellipse is mirrored onto itself across and down its centre (an even
// pen's centre half a pixel up and left); a brush pixel's four neighbours
// are brush or pen, so the fill never leaks out of the ring.
TEST(RasterRules, EllipseIsSymmetricAndItsRingHoldsTheBrush) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> size(1, 60), pen(0, 34), place(10, 20);
  for (int i = 0; i < 500; ++i) {
    const int x1 = place(rng), y1 = place(rng), w = size(rng), h = size(rng), p = pen(rng);
    Bitmap pic(120, 120);
    Paint(pic.pixels(), WholePicture(pic.pixels()), {Shape::Ellipse, x1, y1, x1 + w, y1 + h, p});
    const int shift = p >= 2 && p % 2 == 0 ? 1 : 0;
    const int mirror_x = 2 * x1 + w - 1 - shift, mirror_y = 2 * y1 + h - 1 - shift;
    int asymmetric = 0, leaks = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) {
        const Colour c = pic.Pixel(x, y);
        asymmetric += c != pic.Pixel(mirror_x - x, y) && mirror_x - x >= 0 && mirror_x - x < 120;
        asymmetric += c != pic.Pixel(x, mirror_y - y) && mirror_y - y >= 0 && mirror_y - y < 120;
        if (c != FromPixel(kBrush)) continue;
        for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
          leaks += pic.Pixel(nx, ny) == FromPixel(kBack);
      }
    ASSERT_EQ(asymmetric, 0) << "box " << x1 << "," << y1 << " " << w << "x" << h << " pen " << p;
    ASSERT_EQ(leaks, 0) << "box " << x1 << "," << y1 << " " << w << "x" << h << " pen " << p;
  }
}

// Across a straight part a pen of width w covers w pixels, and a line has
// round ends reaching w/2 past its end points.
TEST(RasterRules, PenCoversItsWidthAcrossAStraightLine) {
  for (int pen = 1; pen <= 32; ++pen) {
    Bitmap pic(100, 100);
    PaintLine(pic.pixels(), WholePicture(pic.pixels()), 30, 50, 70, 50, pen, kPen);
    int across = 0, along = 0;
    for (int y = 0; y < 100; ++y) across += pic.Pixel(45, y) == FromPixel(kPen);
    for (int x = 0; x < 100; ++x) along += pic.Pixel(x, 50) == FromPixel(kPen);
    EXPECT_EQ(across, pen) << "pen " << pen;
    // A thin line leaves out its end point; a wide one reaches past both ends.
    EXPECT_EQ(along, pen <= 1 ? 40 : 41 + 2 * (pen / 2) - (pen % 2 == 0 ? 1 : 0)) << "pen " << pen;
  }
}

}  // namespace
}  // namespace kv
