#include "platform/host/letterbox.h"

#include <algorithm>

namespace kv {

namespace {

// Division rounding toward minus infinity, so that the bar just left of or
// above the picture maps to -1, not to the picture's first pixel.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Letterbox Letterbox::Fit(int window_width, int window_height, int picture_width,
                         int picture_height) {
  Letterbox box;
  box.scale = std::max(1, std::min(window_width / picture_width, window_height / picture_height));
  box.left = (window_width - picture_width * box.scale) / 2;
  box.top = (window_height - picture_height * box.scale) / 2;
  return box;
}

int Letterbox::PictureX(int window_x) const { return FloorDiv(window_x - left, scale); }

int Letterbox::PictureY(int window_y) const { return FloorDiv(window_y - top, scale); }

}  // namespace kv
