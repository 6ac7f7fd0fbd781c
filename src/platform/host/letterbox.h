#pragma once

namespace kv {

// Where the picture lies in a window of any size: blown up by the largest
// whole factor that fits (at least 1) and centred, black bars around it.
struct Letterbox {
  int scale = 1;
  int left = 0, top = 0;  // the picture's top-left corner in the window

  static Letterbox Fit(int window_width, int window_height, int picture_width, int picture_height);
  // A window pixel back to the picture pixel under it; outside the picture
  // the result lies outside 0..size-1.
  int PictureX(int window_x) const;
  int PictureY(int window_y) const;
};

}  // namespace kv
