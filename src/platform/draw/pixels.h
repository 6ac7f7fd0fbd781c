#pragma once
// Platform internal: the pixel store behind a Bitmap, shared by the bitmap,
// canvas and window code. Nothing outside src/platform includes this.
#include <algorithm>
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

  // Every pixel outside the ink is black, so clearing the picture to black
  // or OR-ing it onto another touches only the ink. Each row keeps its ink
  // as a set of chunks of columns, 1 << ink_shift pixels wide (at most 64 a
  // row); whatever draws a colour other than black marks the chunks it drew
  // in. A fight's glow is a few fireballs scattered over the field: chunks
  // keep the work near them where one box round them all would not.

  // The chunks of [x1,x2), inside the picture.
  std::uint64_t InkBits(int x1, int x2) const {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, width);
    if (x1 >= x2) return 0;
    const int first = x1 >> ink_shift, last = (x2 - 1) >> ink_shift;
    return (~std::uint64_t(0) >> (63 - last)) & (~std::uint64_t(0) << first);
  }
  void AddRowInk(int y, int x1, int x2) { ink[y] |= InkBits(x1, x2); }
  void AddInk(int x1, int y1, int x2, int y2);  // [x1,x2) x [y1,y2), clipped
  void AddInkEverywhere() { AddInk(0, 0, width, height); }
  // Takes off the chunks that [x1,x2) of row y covers whole, once painted black.
  void TakeInk(int y, int x1, int x2);
  // Calls run(from, to) for each stretch [from,to) of row y within [x1,x2)
  // that lies in marked chunks.
  template <typename Run>
  void ForEachInkRun(int y, int x1, int x2, Run run) const;

  std::unique_ptr<std::uint32_t[]> words;
  unsigned char* data = nullptr;
  int stride = 0;
  int width = 0, height = 0;
  std::unique_ptr<std::uint64_t[]> ink;  // one word a row
  int ink_shift = 0;
};

template <typename Run>
void BitmapPixels::ForEachInkRun(int y, int x1, int x2, Run run) const {
  std::uint64_t bits = ink[y] & InkBits(x1, x2);
  while (bits) {
    const int first = __builtin_ctzll(bits);
    const std::uint64_t from_first = bits >> first;
    const int count = ~from_first ? __builtin_ctzll(~from_first) : 64 - first;
    run(std::max(x1, first << ink_shift), std::min({x2, width, (first + count) << ink_shift}));
    if (first + count >= 64) break;
    bits &= ~std::uint64_t(0) << (first + count);
  }
}

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Windows colour 0x00BBGGRR <-> pixel word 0x00RRGGBB.
constexpr std::uint32_t ToPixel(Colour c) {
  return (std::uint32_t(RedOf(c)) << 16) | (std::uint32_t(GreenOf(c)) << 8) | std::uint32_t(BlueOf(c));
}
constexpr Colour FromPixel(std::uint32_t p) {
  return Rgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}


}  // namespace kv
