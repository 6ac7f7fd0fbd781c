#include "platform/shape_stamps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/pixels.h"

namespace kv {
namespace {

// Wide shapes are stamped from the rasteriser's drawing; a stamp cut by the
// picture's edge must show what the rasteriser itself draws there, which is
// not always the part of the whole shape that falls inside: rings, frames
// and lines of every pen, cut on every side or reaching past two sides.
TEST(ShapeStamps, CutByThePictureAsTheRasteriserCutsThem) {
  constexpr int kWidth = 120, kHeight = 90;
  const Colour pen = Rgb(200, 30, 30), brush = Rgb(30, 200, 30);
  const char* kinds[] = {"ring", "filled ellipse", "frame", "line"};
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    const int kind = int(rng() % 4);
    const int pen_width = 2 + int(rng() % 15);
    const int most = kind == 3 ? 48 : 256;  // the largest stamped
    int w = 1 + int(rng() % most), h = 1 + int(rng() % most);
    if (kind == 3) {
      if (rng() % 2) w = -w;
      if (rng() % 2) h = -h;
      if (rng() % 4 == 0) h = 0;
    }
    const int x = int(rng() % unsigned(kWidth + std::abs(w) + 40)) - std::max(w, 0) - 20;
    const int y = int(rng() % unsigned(kHeight + std::abs(h) + 40)) - std::max(h, 0) - 20;
    BitmapPixels stamped(kWidth, kHeight), traced(kWidth, kHeight);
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
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px)
        ASSERT_EQ(stamped.Row(py)[px] & kRgbMask, traced.Row(py)[px] & kRgbMask)
            << kinds[kind] << " pen " << pen_width << " from " << x << "," << y << " size " << w << "x" << h
            << " at pixel " << px << "," << py;
  }
}

}  // namespace
}  // namespace kv
