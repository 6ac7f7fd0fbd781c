/*
 * Moves pictures between a BitmapPixels and PNG files through libpng. WritePng and ReadPng open
 * the file and hand it, with a buffer they own and an error string, to WriteRows or ReadRows.
 * Those register KeepError, so any libpng failure jumps back to their setjmp, frees libpng's
 * structs and returns false. The public functions then build the error text from errno, libpng's
 * message or a fallback.
 */
#include "platform/draw/png_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/draw/pixels.h"

namespace kv {

namespace {

// The stream is closed whenever File goes out of scope, on every return path.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by a long jump out of its calls; the message is kept
// here for the caller's error text.
void KeepError(png_structp png, png_const_charp message) {
  auto* why = static_cast<std::string*>(png_get_error_ptr(png));
  if (why) *why = message;
  // Does not return: control resumes at the setjmp in WriteRows or ReadRows.
  png_longjmp(png, 1);
}

// Warnings are dropped; only errors end a read or write.
void IgnoreWarning(png_structp, png_const_charp) {}

// Everything a jump may skip lives in the caller, so nothing leaks.
bool WriteRows(std::FILE* f, const BitmapPixels& p, std::vector<unsigned char>& row, std::string* why) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why, KeepError, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when KeepError jumps back, and the structs made so far are freed here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* in = p.Row(y);
    for (int x = 0; x < p.width; ++x) {
      // Example: the word 0x00123456 becomes the bytes 0x12, 0x34, 0x56; the top byte is dropped.
      row[size_t(3 * x)] = static_cast<unsigned char>(in[x] >> 16);
      row[size_t(3 * x + 1)] = static_cast<unsigned char>(in[x] >> 8);
      row[size_t(3 * x + 2)] = static_cast<unsigned char>(in[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadRows(std::FILE* f, PngPicture* out, std::vector<png_bytep>& rows, std::string* why) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, why, KeepError, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // png_error goes through KeepError, so this text becomes the reason. The limit caps the result
  // at 4096 * 4096 words.
  if (w == 0 || h == 0 || w > 4096 || h > 4096) png_error(png, "picture too large");
  // Every kind of PNG comes out as 8-bit BGRA words in memory order.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // Pictures without alpha get 0xFF after B, G, R, so every pixel fills one four-byte word.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  out->width = int(w);
  out->height = int(h);
  out->argb.assign(size_t(w) * h, 0);
  rows.resize(h);
  // Each row pointer aims into out->argb, w words apart, so libpng decodes straight into the
  // result.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(out->argb.data() + size_t(y) * w);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The words were filled byte by byte as B, G, R, A: little-endian ARGB.
  for (std::uint32_t& v : out->argb) {
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    // Example: the bytes 0x10, 0x20, 0x30, 0xFF give 0xFF302010 whatever the machine's byte order.
    v = (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
  }
  return true;
}

}  // namespace

bool WritePng(const BitmapPixels& p, const std::string& path, std::string* error) {
  File f(std::fopen(path.c_str(), "wb"));
  std::string why = f ? "" : std::strerror(errno);
  std::vector<unsigned char> row(size_t(p.width) * 3);
  // fflush and ferror catch failures of buffered writes that libpng never reports.
  if (f && WriteRows(f.get(), p, row, &why) && std::fflush(f.get()) == 0 && !std::ferror(f.get())) return true;
  if (why.empty()) why = "write error";
  if (error) *error = "cannot write " + path + ": " + why;
  return false;
}

bool ReadPng(const std::string& path, PngPicture* out, std::string* error) {
  File f(std::fopen(path.c_str(), "rb"));
  std::string why = f ? "" : std::strerror(errno);
  std::vector<png_bytep> rows;
  if (f && ReadRows(f.get(), out, rows, &why)) return true;
  // Used when ReadRows failed without a libpng message.
  if (why.empty()) why = "not a PNG picture";
  if (error) *error = "cannot read " + path + ": " + why;
  return false;
}

}  // namespace kv
