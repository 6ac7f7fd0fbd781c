#pragma once
// Platform internal: PNG pictures through libpng (screenshots, the window's
// icon, the golden pictures of the tests).
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct BitmapPixels;

// Writes the picture as an 8-bit RGB PNG. False with *error naming the file.
bool WritePng(const BitmapPixels& p, const std::string& path, std::string* error);

// A PNG read whole as 0xAARRGGBB words (opacity not multiplied in), rows
// one after another.
struct PngPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};
bool ReadPng(const std::string& path, PngPicture* out, std::string* error);

}  // namespace kv
