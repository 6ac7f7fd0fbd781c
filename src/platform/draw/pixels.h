#pragma once
// Platform internal: the pixel store behind a Bitmap, shared by the bitmap,
// canvas and window code. Nothing outside src/platform includes this.
#include <cstdint>
#include <memory>

#include "platform/draw/colour.h"

namespace kv {

// One 32-bit word per pixel, 0x00RRGGBB, rows one after another; the words
// are laid out as SDL's XRGB8888 texture format wants them.
struct BitmapPixels {
  BitmapPixels(int w, int h);
  ~BitmapPixels();
  BitmapPixels(const BitmapPixels&) = delete;
  BitmapPixels& operator=(const BitmapPixels&) = delete;

  // Replaces the surface with a black one of the new size, keeping the
  // pixels that still fit.
  void Resize(int w, int h);
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Every pixel outside the ink box is black, so clearing the picture to
  // black or OR-ing it onto another touches only the box. Whatever draws a
  // colour other than black widens the box over what it drew.
  void AddInk(int x1, int y1, int x2, int y2);  // [x1,x2) x [y1,y2), clipped
  void AddInkEverywhere() { AddInk(0, 0, width, height); }
  void ClearInk() { ink_x1 = ink_y1 = ink_x2 = ink_y2 = 0; }
  bool InkEmpty() const { return ink_x1 >= ink_x2 || ink_y1 >= ink_y2; }

  std::unique_ptr<std::uint32_t[]> words;
  unsigned char* data = nullptr;
  int stride = 0;
  int width = 0, height = 0;
  int ink_x1 = 0, ink_y1 = 0, ink_x2 = 0, ink_y2 = 0;
};

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Windows colour 0x00BBGGRR <-> pixel word 0x00RRGGBB.
constexpr std::uint32_t ToPixel(Colour c) {
  return (std::uint32_t(RedOf(c)) << 16) | (std::uint32_t(GreenOf(c)) << 8) | std::uint32_t(BlueOf(c));
}
constexpr Colour FromPixel(std::uint32_t p) {
  return Rgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}


}  // namespace kv
