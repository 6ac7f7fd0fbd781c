// Turning pictures into the files the game reads: keyed sprites, 24-bit
// BMP, JPEG, and PNG for review. Writers throw std::runtime_error naming
// the file.
#pragma once
#include <cstdint>
#include <string>

#include "paint.h"

namespace assetgen {

// Magenta, the colour every sprite and medal uses for "nothing here", as
// an opaque Cairo pixel.
constexpr uint32_t kKeyPixel = 0xFFFF00FF;

// Hardens soft edges against the key colour: a pixel at least half covered
// keeps its own colour, fully opaque; the rest becomes the key. The game
// leaves out exactly the key colour, so no pink fringe may remain.
void KeyTransparent(Picture& p);
void SetKeyPixel(Picture& p, int x, int y);

void WriteBmp(const Picture& p, const std::string& path);
void WriteJpeg(const Picture& p, const std::string& path, int quality);
void WritePng(const Picture& p, const std::string& path);

}  // namespace assetgen
