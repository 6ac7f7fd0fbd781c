#include "platform/host/letterbox.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Letterbox, LargestWholeScaleThatFitsCentredOnBlack) {
  const struct {
    int w, h, scale, left, top;
  } cases[] = {
      {600, 400, 1, 0, 0},
      {1199, 799, 1, 299, 199},  // one pixel short of twice the size
      {1200, 800, 2, 0, 0},
      {1920, 1080, 2, 360, 140},  // a full HD screen: bars on every side
      {2000, 900, 2, 400, 50},    // wide: the height decides
      {1800, 2000, 3, 0, 400},    // tall: the width decides
      {300, 200, 1, -150, -100},  // smaller than the picture: never below 1
  };
  for (const auto& c : cases) {
    const Letterbox box = Letterbox::Fit(c.w, c.h, 600, 400);
    EXPECT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(box.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(box.top, c.top) << c.w << "x" << c.h;
  }
}

TEST(Letterbox, WindowPixelsMapBackToThePicturePixelUnderThem) {
  const Letterbox box = Letterbox::Fit(1920, 1080, 600, 400);  // scale 2 at (360, 140)
  const struct {
    int window, picture;
  } xs[] = {{360, 0}, {361, 0}, {362, 1}, {359, -1}, {358, -1}, {357, -2}, {1559, 599}, {1560, 600}, {0, -180}};
  for (const auto& c : xs) EXPECT_EQ(box.PictureX(c.window), c.picture) << c.window;
  EXPECT_EQ(box.PictureY(140), 0);
  EXPECT_EQ(box.PictureY(139), -1);
  EXPECT_EQ(box.PictureY(939), 399);
  EXPECT_EQ(box.PictureY(940), 400);
}

}  // namespace
}  // namespace kv
