/*
 * Checks a drawn bitmap against a stored golden PNG pixel by pixel, or rewrites the golden when
 * KV_UPDATE_GOLDENS is exactly "1".
 */
#include "support/golden.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/draw/png_files.h"

namespace kv::test {

void ExpectGolden(const Bitmap& picture, const std::string& name) {
  const std::string path = std::string(KV_SOURCE_DIR) + "/tests/goldens/" + name + ".png";
  std::string error;
  if (const char* update = std::getenv("KV_UPDATE_GOLDENS"); update && std::string(update) == "1") {
    ASSERT_TRUE(picture.SavePng(path, &error)) << error;
    return;
  }
  PngPicture golden;
  ASSERT_TRUE(ReadPng(path, &golden, &error)) << error << " (scripts/update-goldens makes it)";
  // Sizes are asserted before the loop, so both the index into golden.argb and Pixel(x, y) stay in
  // range.
  ASSERT_EQ(golden.width, picture.Width()) << name;
  ASSERT_EQ(golden.height, picture.Height()) << name;
  int differ = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < golden.height; ++y)
    for (int x = 0; x < golden.width; ++x) {
      // Alpha is dropped, so only 24-bit RGB is compared: 0x80FF0000 in the PNG matches a pure red
      // pixel.
      const std::uint32_t want = golden.argb[std::size_t(y) * std::size_t(golden.width) + std::size_t(x)] & 0xFFFFFF;
      const Colour got = picture.Pixel(x, y);
      const std::uint32_t got_rgb =
          (std::uint32_t(RedOf(got)) << 16) | (std::uint32_t(GreenOf(got)) << 8) | std::uint32_t(BlueOf(got));
      if (want == got_rgb) continue;
      // Every mismatch is counted, but only the first in row order is reported.
      if (differ++ == 0) first_x = x, first_y = y;
    }
  if (differ == 0) return;
  // A relative path; its result is ignored, since the failure is reported either way.
  picture.SavePng(name + ".actual.png", nullptr);
  ADD_FAILURE() << name << ": " << differ << " pixels differ from the golden, the first at " << first_x << ","
                << first_y << "; the picture drawn is " << name << ".actual.png";
}

}  // namespace kv::test
