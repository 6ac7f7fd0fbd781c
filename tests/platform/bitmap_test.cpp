#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/files.h"
#include "support/test_game.h"

namespace kv {
namespace {

class BitmapFiles : public ::testing::Test {
 protected:
  ~BitmapFiles() override { std::filesystem::remove_all(dir); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string dir = test::MakeTempDir();
};

// A JPEG (32x32 unless asked), encoded here so the test owns its bytes.
std::string EncodeJpeg(int width = 32, int height = 32) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(size_t(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = 200;
      row[3 * x + 1] = static_cast<unsigned char>(x * 8);
      row[3 * x + 2] = 40;
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  free(out);
  return bytes;
}

TEST_F(BitmapFiles, JpegLoadsAndBrokenJpegsFailNamingTheFile) {
  const std::string jpeg = EncodeJpeg();
  Write("good.jpg", jpeg);
  Write("garbage.jpg", "this is not a picture at all");
  Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  Bitmap pic;
  std::string error;
  ASSERT_TRUE(pic.LoadFile(Path("good.jpg"), &error)) << error;
  EXPECT_EQ(pic.Width(), 32);
  EXPECT_NEAR(RedOf(pic.Pixel(5, 5)), 200, 8);
  for (const char* name : {"garbage.jpg", "cut.jpg", "missing.jpg"}) {
    error.clear();
    EXPECT_FALSE(pic.LoadFile(Path(name), &error)) << name;
    EXPECT_NE(error.find(Path(name)), std::string::npos) << error;
    EXPECT_EQ(pic.Width(), 32) << "the old picture stays";
  }
}

TEST_F(BitmapFiles, BmpRoundTripKeepsEveryPixel) {
  Bitmap pic(5, 3);  // odd width: rows are padded in the file
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) pic.SetPixel(x, y, Rgb(x * 50, y * 100, 7));
  std::string error;
  ASSERT_TRUE(pic.SaveBmp(Path("p.bmp"), &error)) << error;
  Bitmap back;
  ASSERT_TRUE(back.LoadFile(Path("p.bmp"), &error)) << error;
  ASSERT_EQ(back.Width(), 5);
  ASSERT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Pixel(x, y), Rgb(x * 50, y * 100, 7)) << x << "," << y;
  Write("bad.bmp", "BMxx");
  EXPECT_FALSE(back.LoadFile(Path("bad.bmp"), &error));
  EXPECT_NE(error.find("bad.bmp"), std::string::npos) << error;
}

// A BMP header: the 14-byte file header, then the info header of the given
// size with the two sides, 8 bits a pixel, run-length coded, and the one
// code that ends the picture; a few dozen bytes that declare any size.
std::string BmpHeader(int info_size, std::int32_t width, std::int32_t height) {
  std::string b = "BM";
  const auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
  };
  put(0, 4);
  put(0, 4);
  put(14 + std::uint32_t(info_size), 4);
  put(std::uint32_t(info_size), 4);
  if (info_size == 12) {
    put(std::uint32_t(width), 2);
    put(std::uint32_t(height), 2);
    put(1, 2);
    put(8, 2);
  } else {
    put(std::uint32_t(width), 4);
    put(std::uint32_t(height), 4);
    put(1, 2);
    put(8, 2);
    put(1, 4);  // RLE8
    b.append(size_t(info_size) - 20, '\0');
  }
  b += std::string("\0\1", 2);
  return b;
}

TEST_F(BitmapFiles, PicturesOfAbsurdSizeAreRefusedFromTheirHeader) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"wide.bmp", BmpHeader(40, 5000, 10)},
      {"tall.bmp", BmpHeader(40, 10, 5000)},
      {"top-down.bmp", BmpHeader(124, 10, -5000)},
      {"old-header.bmp", BmpHeader(12, 5000, 10)},
      {"wide.jpg", EncodeJpeg(5000, 8)},
  };
  for (const auto& c : cases) {
    Write(c.name, c.bytes);
    Bitmap pic(3, 3);
    std::string error;
    EXPECT_FALSE(pic.LoadFile(Path(c.name), &error)) << c.name;
    EXPECT_NE(error.find(Path(c.name)), std::string::npos) << error;
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    EXPECT_EQ(pic.Width(), 3) << "the old picture stays";
  }
}

TEST(Bitmap, SetSizeKeepsPixelsAndBlackensTheNewArea) {
  Bitmap pic(2, 2);
  pic.SetPixel(1, 1, kWhite);
  pic.SetSize(4, 3);
  EXPECT_EQ(pic.Pixel(1, 1), kWhite);
  EXPECT_EQ(pic.Pixel(3, 2), kBlack);
  EXPECT_EQ(pic.Pixel(-1, 0), kBlack);  // outside reads black
  pic.SetSize(1, 1);
  EXPECT_EQ(pic.Width(), 1);
}

}  // namespace
}  // namespace kv
