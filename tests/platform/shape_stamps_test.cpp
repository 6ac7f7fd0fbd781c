#include "platform/shape_stamps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/pixels.h"

namespace kv {
namespace {

// Wide shapes are stamped from the rasteriser's drawing; a stamp must show
// what the rasteriser itself draws, whole or cut by the picture's edge
// (which is not always the part of the whole shape that falls inside):
// rings, frames and lines of every pen and size, cut on every side or
// reaching past two sides, after strokes that changed the joins and ends.
TEST(ShapeStamps, CutByThePictureAsTheRasteriserCutsThem) {
  const Colour pen = Rgb(200, 30, 30), brush = Rgb(30, 200, 30);
  const char* kinds[] = {"ring", "filled ellipse", "frame", "line"};
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    // Now and then a picture large enough to hold the largest shapes whole.
    const bool large = round % 16 == 0;
    const int width = large ? 760 : 120, height = large ? 760 : 90;
    const int kind = int(rng() % 4);
    const int pen_width = 2 + int(rng() % 31);
    // Half the shapes as small as a fight's sparks and rings.
    const int most = kind == 3 ? 48 : round % 2 ? 16 : 700;
    int w = 1 + int(rng() % most), h = 1 + int(rng() % most);
    if (kind == 3) {
      if (rng() % 2) w = -w;
      if (rng() % 2) h = -h;
      if (rng() % 4 == 0) h = 0;
    }
    const int x = int(rng() % unsigned(width + std::abs(w) + 40)) - std::max(w, 0) - 20;
    const int y = int(rng() % unsigned(height + std::abs(h) + 40)) - std::max(h, 0) - 20;
    BitmapPixels stamped(width, height), traced(width, height);
    // A frame leaves round joins and a line round ends to later strokes.
    if (rng() % 3 == 0) {
      WideFrame(stamped, -50, -50, -40, -40, 3, pen);
      TraceShape(traced, Outline::Frame, -50, -50, -40, -40, 3, pen, nullptr);
    }
    if (rng() % 3 == 0) {
      WideLine(stamped, -50, -50, -40, -40, 3, pen);
      TraceShape(traced, Outline::Line, -50, -50, -40, -40, 3, pen, nullptr);
    }
    switch (kind) {
      case 0:
      case 1: {
        const Colour* fill = kind == 1 ? &brush : nullptr;
        WideEllipse(stamped, x, y, x + w, y + h, pen_width, pen, fill);
        TraceShape(traced, Outline::Ellipse, x, y, x + w, y + h, pen_width, pen, fill);
        break;
      }
      case 2:
        WideFrame(stamped, x, y, x + w, y + h, pen_width, pen);
        TraceShape(traced, Outline::Frame, x, y, x + w, y + h, pen_width, pen, nullptr);
        break;
      default:
        WideLine(stamped, x, y, x + w, y + h, pen_width, pen);
        TraceShape(traced, Outline::Line, x, y, x + w, y + h, pen_width, pen, nullptr);
    }
    stamped.BeginDirect();
    traced.BeginDirect();
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px)
        ASSERT_EQ(stamped.Row(py)[px] & kRgbMask, traced.Row(py)[px] & kRgbMask)
            << kinds[kind] << " pen " << pen_width << " from " << x << "," << y << " size " << w << "x" << h
            << " at pixel " << px << "," << py;
  }
}

// Lines are rasterised without Cairo: still Cairo's pixels, for every
// direction, length (none too: a dot) and pen, after either join, and for
// lines running off any side of the picture.
TEST(ShapeStamps, LinesAsTheRasteriserDrawsThem) {
  constexpr int kWidth = 300, kHeight = 200;
  const Colour pen = Rgb(200, 30, 30);
  std::mt19937 rng(5);
  for (int round = 0; round < 1500; ++round) {
    const int pen_width = 2 + int(rng() % 40);
    const int x0 = int(rng() % (kWidth + 40)) - 20, y0 = int(rng() % (kHeight + 200)) - 100;
    int x1 = int(rng() % (kWidth + 40)) - 20, y1 = int(rng() % (kHeight + 200)) - 100;
    if (rng() % 8 == 0) x1 = x0;  // upright
    if (rng() % 8 == 0) y1 = y0;  // level
    if (rng() % 16 == 0) x1 = x0, y1 = y0;  // a dot
    BitmapPixels drawn(kWidth, kHeight), traced(kWidth, kHeight);
    if (rng() % 2) {  // a frame off the picture leaves its round joins to the line
      WideFrame(drawn, -50, -50, -40, -40, 3, pen);
      TraceShape(traced, Outline::Frame, -50, -50, -40, -40, 3, pen, nullptr);
    }
    WideLine(drawn, x0, y0, x1, y1, pen_width, pen);
    TraceShape(traced, Outline::Line, x0, y0, x1, y1, pen_width, pen, nullptr);
    drawn.BeginDirect();
    traced.BeginDirect();
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px)
        ASSERT_EQ(drawn.Row(py)[px] & kRgbMask, traced.Row(py)[px] & kRgbMask)
            << "pen " << pen_width << " from " << x0 << "," << y0 << " to " << x1 << "," << y1 << " at pixel " << px
            << "," << py;
  }
}

}  // namespace
}  // namespace kv
