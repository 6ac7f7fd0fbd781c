#pragma once
// Platform internal: the pixel store behind a Bitmap, shared by the bitmap,
// canvas and window code. Nothing outside src/platform includes this.
#include <cairo.h>

#include <cstdint>

#include "platform/colour.h"

namespace kv {

// A Cairo RGB24 image surface: one 32-bit word per pixel, 0x??RRGGBB, where
// the top byte is undefined. Direct access is bracketed by BeginDirect() and
// EndDirect() so Cairo's own drawing and ours stay in step.
struct BitmapPixels {
  BitmapPixels(int w, int h);
  ~BitmapPixels();
  BitmapPixels(const BitmapPixels&) = delete;
  BitmapPixels& operator=(const BitmapPixels&) = delete;

  // Replaces the surface with a black one of the new size, keeping the
  // pixels that still fit.
  void Resize(int w, int h);
  // The one drawing context of this surface, made on first use.
  cairo_t* Context();

  void BeginDirect() const { cairo_surface_flush(surface); }
  void EndDirect() { cairo_surface_mark_dirty(surface); }
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  unsigned char* data = nullptr;
  int stride = 0;
  int width = 0, height = 0;
};

constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

// Windows colour 0x00BBGGRR <-> Cairo word 0x00RRGGBB.
constexpr std::uint32_t ToPixel(Colour c) {
  return (std::uint32_t(RedOf(c)) << 16) | (std::uint32_t(GreenOf(c)) << 8) | std::uint32_t(BlueOf(c));
}
constexpr Colour FromPixel(std::uint32_t p) {
  return Rgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}

}  // namespace kv
