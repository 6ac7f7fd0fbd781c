/*
 * Loads a PNG through Cairo and sets it as the SDL window's icon. Only a successful load in
 * Cairo's ARGB32 format is used: it is copied row by row into a new SDL surface of the same size
 * and byte layout, with each pixel unpremultiplied on the way. On any other outcome nothing is
 * set. The Cairo surface is destroyed on every path.
 */
#include "platform/window_icon.h"

#include <cairo.h>

#include <cstdint>

namespace kv {

namespace {

// Cairo keeps colours multiplied by their opacity; SDL wants them whole.
uint32_t Unpremultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  // Fully clear and fully opaque pixels are the same in both forms, and returning early also keeps
  // a zero alpha out of the division below.
  if (a == 0 || a == 255) return argb;
  // Rounds to nearest: with alpha 128 and a stored channel of 64, (64 * 255 + 64) / 128 gives 128.
  auto channel = [&](int shift) { return ((((argb >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

}  // namespace

void SetWindowIcon(SDL_Window* window, const std::string& png_path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(png_path.c_str());
  if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_format(png) == CAIRO_FORMAT_ARGB32) {
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
      const unsigned char* from = cairo_image_surface_get_data(png);
      const int stride = cairo_image_surface_get_stride(png);
      for (int y = 0; y < h; ++y) {
        // Rows are addressed through each surface's own stride or pitch, since either may be wider
        // than w * 4 bytes.
        const auto* in = reinterpret_cast<const uint32_t*>(from + y * stride);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < w; ++x) out[x] = Unpremultiplied(in[x]);
      }
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
  }
  cairo_surface_destroy(png);
}

}  // namespace kv
