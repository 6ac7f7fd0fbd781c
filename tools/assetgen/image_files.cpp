/*
 * Converts Cairo image surfaces into the game's files: a BMP built by hand, JPEG through libjpeg
 * and PNG through Cairo. Each writer flushes the surface and reads pixels through PixelAt, which
 * drops the alpha of Cairo's premultiplied words. KeyTransparent and SetKeyPixel change the
 * surface in place, so they must run before a writer if the keying is to reach the file.
 */
#include "image_files.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace assetgen {

namespace {

struct Rgb8Pixel {
  uint8_t r, g, b;
};

// Cairo stores premultiplied ARGB in native-endian 32-bit words; a picture
// that is not fully opaque reads as if laid over black.
Rgb8Pixel PixelAt(const Picture& p, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(p.surface());
  const int stride = cairo_image_surface_get_stride(p.surface());
  // Bits 16–23 hold red, 8–15 green and 0–7 blue; the top byte, alpha, is dropped. x and y must
  // lie inside the picture.
  const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// fclose runs when the handle leaves scope, including when a writer throws.
File OpenForWriting(const std::string& path) {
  File f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

// Least significant byte first: 54 written as 2 bytes gives 54 then 0.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void KeyTransparent(Picture& p) {
  ForEachPixel(p, [](uint32_t& px) {
    const uint32_t v = px;
    // Pixels less than half covered become the key. The rest are un-premultiplied with rounding:
    // alpha 200 and a stored channel of 100 give (25500 + 100) / 200 = 128.
    const uint32_t a = v >> 24;
    if (a < 128) {
      px = kKeyPixel;
      return;
    }
    auto straight = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
    uint32_t word = 0xFF000000 | straight((v >> 16) & 0xFF) << 16 |
                    straight((v >> 8) & 0xFF) << 8 | straight(v & 0xFF);
    // Subtracting 1 takes blue from 255 to 254, one step off the key.
    if (word == kKeyPixel) word -= 1;  // a drawn pixel must never vanish
    px = word;
  });
}

void SetKeyPixel(Picture& p, int x, int y) {
  // Flushing first and marking dirty afterwards keeps Cairo's pending drawing and cached pixels in
  // step with the direct write. x and y must lie inside the picture.
  cairo_surface_flush(p.surface());
  unsigned char* data = cairo_image_surface_get_data(p.surface());
  reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(p.surface()))[x] =
      kKeyPixel;
  cairo_surface_mark_dirty(p.surface());
}

void WriteBmp(const Picture& p, const std::string& path) {
  cairo_surface_flush(p.surface());
  const int w = p.width(), h = p.height();
  // Each row is padded to a multiple of 4 bytes: a width of 30 needs 90 bytes and is stored as 92.
  const int row_bytes = (3 * w + 3) & ~3;
  const uint32_t image_bytes = static_cast<uint32_t>(row_bytes * h);
  std::vector<uint8_t> out;
  out.reserve(54 + image_bytes);
  // The 54-byte header is the 14-byte file header followed by the 40-byte info header.
  out.push_back('B');
  out.push_back('M');
  PutLe(out, 54 + image_bytes, 4);  // file size
  PutLe(out, 0, 4);                 // reserved
  PutLe(out, 54, 4);                // pixel data offset
  PutLe(out, 40, 4);                // BITMAPINFOHEADER
  PutLe(out, static_cast<uint32_t>(w), 4);
  PutLe(out, static_cast<uint32_t>(h), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);                         // planes
  PutLe(out, 24, 2);                        // bits per pixel
  PutLe(out, 0, 4);                         // BI_RGB
  PutLe(out, image_bytes, 4);
  PutLe(out, 2835, 4);  // 72 dpi
  PutLe(out, 2835, 4);
  // The palette-size and important-colour counts are both zero, as this image has no palette.
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // The positive height means rows run bottom to top, and each 24-bit pixel is stored blue, green,
  // red.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Rgb8Pixel c = PixelAt(p, x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    for (int pad = 3 * w; pad < row_bytes; ++pad) out.push_back(0);
  }
  File f = OpenForWriting(path);
  if (std::fwrite(out.data(), 1, out.size(), f.get()) != out.size()) {
    throw std::runtime_error("cannot write " + path);
  }
}

void WriteJpeg(const Picture& p, const std::string& path, int quality) {
  cairo_surface_flush(p.surface());
  File f = OpenForWriting(path);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // With the default error manager, a fatal libjpeg error ends the program instead of returning
  // here.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f.get());
  info.image_width = static_cast<JDIMENSION>(p.width());
  info.image_height = static_cast<JDIMENSION>(p.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults picks its settings from the colour space, so that must be set first. TRUE
  // keeps the quantisation tables within baseline limits.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(3 * static_cast<size_t>(p.width()));
  // Fills and writes one scanline at a time, taking y from the row libjpeg wants next.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < p.width(); ++x) {
      const Rgb8Pixel c = PixelAt(p, x, y);
      row[3 * x] = c.r;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.b;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Write errors from the stdio destination show only in the stream's error flag, so it is checked
  // once compression is finished.
  if (std::ferror(f.get())) throw std::runtime_error("cannot write " + path);
}

void WritePng(const Picture& p, const std::string& path) {
  if (cairo_surface_write_to_png(p.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

}  // namespace assetgen
