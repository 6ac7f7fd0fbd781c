/*
 * Copies a PNG's ARGB pixels row by row into an SDL surface and sets that surface as the window's
 * icon. It gives up quietly if the file cannot be read or the surface cannot be made.
 */
#include "platform/host/window_icon.h"

#include <cstdint>

#include "platform/draw/png_files.h"

namespace kv {

void SetWindowIcon(SDL_Window* window, const std::string& png_path) {
  PngPicture png;
  if (!ReadPng(png_path, &png, nullptr)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, png.width, png.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  for (int y = 0; y < png.height; ++y) {
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(icon->pixels) + y * icon->pitch);
    for (int x = 0; x < png.width; ++x) out[x] = png.argb[size_t(y) * size_t(png.width) + size_t(x)];
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace kv
