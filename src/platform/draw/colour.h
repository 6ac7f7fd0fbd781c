#pragma once
#include <cstdint>

namespace kv {

// A Windows colour value: 0x00BBGGRR (blue in the high byte, red in the low).
using Colour = std::uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
  return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}
constexpr int RedOf(Colour c) { return int(c & 0xFF); }
constexpr int GreenOf(Colour c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return int((c >> 16) & 0xFF); }

// The game's named colours.
constexpr Colour kBlack = Rgb(0, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kYellow = Rgb(255, 255, 0);
constexpr Colour kAqua = Rgb(0, 255, 255);
constexpr Colour kFuchsia = Rgb(255, 0, 255);
constexpr Colour kSilver = Rgb(192, 192, 192);
constexpr Colour kGray = Rgb(128, 128, 128);

}  // namespace kv
