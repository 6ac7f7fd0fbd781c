#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "platform/draw/bitmap.h"
#include "platform/files/files.h"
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

// An uncompressed 32-bit BMP with bit fields after a 40-byte header, as
// image tools write them: the pixels' bytes and the three masks given.
std::string BitfieldsBmp(int width, int height, const std::vector<std::uint32_t>& rows_bottom_up,
                         std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  std::string b = "BM";
  const auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
  };
  const std::uint32_t pixels_at = 14 + 40 + 12, size = std::uint32_t(rows_bottom_up.size()) * 4;
  put(pixels_at + size, 4);
  put(0, 4);
  put(pixels_at, 4);
  put(40, 4);
  put(std::uint32_t(width), 4);
  put(std::uint32_t(height), 4);
  put(1, 2);
  put(32, 2);
  put(3, 4);  // BI_BITFIELDS
  put(size, 4);
  for (int i = 0; i < 4; ++i) put(0, 4);
  put(red, 4);
  put(green, 4);
  put(blue, 4);
  for (std::uint32_t p : rows_bottom_up) put(p, 4);
  return b;
}

TEST_F(BitmapFiles, BitfieldsAfterTheInfoHeaderLoad) {
  // Red, green, blue and white in the top row and then the bottom one, with
  // masks no pixel format of SDL's has, and with the common ones.
  const struct {
    const char* name;
    std::uint32_t red, green, blue;
  } cases[] = {{"rgbx.bmp", 0xFF000000, 0x00FF0000, 0x0000FF00}, {"xrgb.bmp", 0x00FF0000, 0x0000FF00, 0x000000FF}};
  for (const auto& c : cases) {
    const auto pixel = [&c](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
      const auto place = [](std::uint32_t v, std::uint32_t mask) { return (v * (mask & -mask)) & mask; };
      return place(r, c.red) | place(g, c.green) | place(b, c.blue);
    };
    Write(c.name, BitfieldsBmp(2, 2, {pixel(0, 0, 255), pixel(255, 255, 255), pixel(255, 0, 0), pixel(0, 255, 0)},
                               c.red, c.green, c.blue));
    Bitmap pic;
    std::string error;
    ASSERT_TRUE(pic.LoadFile(Path(c.name), &error)) << c.name << ": " << error;
    EXPECT_EQ(pic.Pixel(0, 0), Rgb(255, 0, 0)) << c.name;
    EXPECT_EQ(pic.Pixel(1, 0), Rgb(0, 255, 0)) << c.name;
    EXPECT_EQ(pic.Pixel(0, 1), Rgb(0, 0, 255)) << c.name;
    EXPECT_EQ(pic.Pixel(1, 1), Rgb(255, 255, 255)) << c.name;
  }
}

TEST_F(BitmapFiles, FilesTooLargeOrPixelsOutsideTheFileAreRefused) {
  const std::string good = BitfieldsBmp(2, 2, {0, 0, 0, 0}, 0xFF0000, 0xFF00, 0xFF);
  std::string offset_past_declared = good;
  offset_past_declared[10] = char(0xF0);  // pixels said to start past the declared 82 bytes
  std::string rows_cut = good.substr(0, good.size() - 4);
  rows_cut[2] = char(rows_cut.size());
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"past-declared.bmp", offset_past_declared, "pixels lie outside the file"},
      {"rows-cut.bmp", rows_cut, "pixels lie outside the file"},
  };
  for (const auto& c : cases) {
    Write(c.name, c.bytes);
    Bitmap pic(3, 3);
    std::string error;
    EXPECT_FALSE(pic.LoadFile(Path(c.name), &error)) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(pic.Width(), 3) << "the old picture stays";
  }
  // A gigabyte of a valid header and padding is refused from its size, unread.
  Write("huge.bmp", good);
  std::filesystem::resize_file(Path("huge.bmp"), std::uintmax_t(1) << 30);
  Bitmap pic;
  std::string error;
  EXPECT_FALSE(pic.LoadFile(Path("huge.bmp"), &error));
  EXPECT_NE(error.find(Path("huge.bmp")), std::string::npos) << error;
  EXPECT_NE(error.find("at most 65 MiB"), std::string::npos) << error;
}

TEST_F(BitmapFiles, AllPicturesTogetherStayWithinTheirBudget) {
  // Two full-size pictures are the budget's 32 megapixels; a third is
  // refused before it is decoded, and freeing one makes room again. (A
  // run-length BMP of a few dozen bytes declares the full size.)
  std::string big = BmpHeader(40, 4096, 4096);
  big[46] = 2;                                    // two colours in the palette,
  big.insert(54, std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));  // black and white
  big[10] = char(54 + 8);
  Write("big.bmp", big);
  Write("big.jpg", EncodeJpeg(4096, 8));
  std::string error;
  auto first = std::make_unique<Bitmap>();
  Bitmap second, third;
  ASSERT_TRUE(first->LoadFile(Path("big.bmp"), &error)) << error;
  ASSERT_TRUE(second.LoadFile(Path("big.bmp"), &error)) << error;
  EXPECT_TRUE(second.LoadFile(Path("big.bmp"), &error)) << "a picture replacing itself costs nothing more";
  for (const char* name : {"big.bmp", "big.jpg"}) {
    EXPECT_FALSE(third.LoadFile(Path(name), &error));
    EXPECT_NE(error.find("32 megapixels"), std::string::npos) << error;
    EXPECT_NE(error.find(Path(name)), std::string::npos) << error;
  }
  first.reset();
  EXPECT_TRUE(third.LoadFile(Path("big.bmp"), &error)) << error;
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
