/*
 * Loads BMP and JPEG pictures into a bitmap's pixel store, saves the store as PNG or 24-bit BMP,
 * and keeps the store's ink box, the area where drawing has touched. A load reads the whole file,
 * picks a decoder by the name's extension, and checks the size the header declares before any
 * decoder allocates. It decodes into a separate Decoded buffer, and only on success resizes the
 * bitmap and copies the rows in. BMP goes through SDL after its header is read here; JPEG goes
 * through libjpeg, whose errors become a jump back to the decoder. The canvas that draws on a
 * bitmap is made on first use and kept.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <jpeglib.h>

#include "platform/canvas.h"
#include "platform/files.h"
#include "platform/pixels.h"
#include "platform/png_files.h"

namespace kv {

namespace {

// No picture of the game comes near this; a larger one is a broken or
// hostile header, refused before any decoder allocates its pixels.
constexpr long kMaxPictureSide = 4096;

// Both sides must be positive, so a zero or negative side from a header is refused along with an
// oversized one.
bool SizeAllowed(long w, long h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

std::string SizeRefused(long w, long h) {
  return "picture size " + std::to_string(w) + " x " + std::to_string(h) + " out of range (at most " +
         std::to_string(kMaxPictureSide) + " a side)";
}

// Reads `size` bytes from `at`, lowest byte first; callers check beforehand that the bytes exist.
// For example, bytes 0x34 0x12 with size 2 give 0x1234.
std::uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + size_t(i)]);
  return v;
}

// The size a BMP header declares, read before SDL sees the file: the old
// 12-byte header holds 16-bit sides, every later one 32-bit signed sides
// (a negative height means rows from the top).
bool BmpSize(const std::string& bytes, long* w, long* h, std::string* why) {
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + 12 || bytes.compare(0, 2, "BM") != 0) {
    *why = "not a BMP picture";
    return false;
  }
  const std::uint32_t info_size = LittleEndian(bytes, kFileHeader, 4);
  // A 12-byte header holds 2-byte sides at offsets 18 and 20. The first check already ensured 26
  // bytes, enough to read both.
  if (info_size == 12) {
    *w = long(LittleEndian(bytes, 18, 2));
    *h = long(LittleEndian(bytes, 20, 2));
    return true;
  }
  // Sides of 4 bytes at offsets 18 and 22 need 30 bytes in all.
  if (info_size < 16 || bytes.size() < kFileHeader + 16) {
    *why = "broken BMP header";
    return false;
  }
  *w = long(std::int32_t(LittleEndian(bytes, 18, 4)));
  // Only the height's sign is dropped; a negative width stays negative and SizeAllowed refuses it.
  const long height = long(std::int32_t(LittleEndian(bytes, 22, 4)));
  *h = height < 0 ? -height : height;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A decoded picture waiting to replace a bitmap's pixels.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row after row
};

bool DecodeBmp(const std::string& bytes, Decoded* out, std::string* why) {
  long w = 0, h = 0;
  if (!BmpSize(bytes, &w, &h, why)) return false;
  if (!SizeAllowed(w, h)) {
    *why = SizeRefused(w, h);
    return false;
  }
  // The 1 hands the memory stream to SDL to close. The bytes are only read, never copied.
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  if (!loaded) {
    *why = SDL_GetError();
    return false;
  }
  // Converting makes every row 32-bit words, whatever depth or palette the file had. Rows are then
  // read through the pitch, because SDL may pad each one.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    *why = SDL_GetError();
    return false;
  }
  out->width = rgb->w;
  out->height = rgb->h;
  out->pixels.resize(size_t(rgb->w) * size_t(rgb->h));
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const unsigned char*>(rgb->pixels) + std::ptrdiff_t(y) * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x) out->pixels[size_t(y) * size_t(rgb->w) + size_t(x)] = row[x] & kRgbMask;
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return true;
}

// libjpeg's default error handler exits the process; this one jumps back to
// the loader, on warnings too, since a truncated file is only a warning (and
// decoding the rest of a broken file is wasted time).
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

void JpegFatal(j_common_ptr info) {
  // The cast holds because mgr is the first member of JpegErrors, so the pointer libjpeg keeps to
  // it also points to the whole struct.
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
  // Negative levels are warnings, and they end decoding just as errors do.
  if (level >= 0) return;  // trace messages
  JpegFatal(info);
}

// Kept free of C++ objects with destructors between setjmp and longjmp. A
// size out of range returns false with an empty message and the size in *out.
bool DecodeJpegBytes(const std::string& bytes, Decoded* out, char* message, size_t message_size) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegFatal;
  errors.mgr.emit_message = JpegMessage;
  // This returns nonzero when JpegFatal jumps back. The decompressor is then destroyed and its
  // message copied out.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    std::snprintf(message, message_size, "%s", errors.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  // The refusal comes after reading only the header, with nothing allocated. The message stays
  // empty, which tells DecodeJpeg to report a size.
  if (!SizeAllowed(info.image_width, info.image_height)) {
    out->width = int(info.image_width);
    out->height = int(info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Asking for RGB gives three bytes per pixel, grey files included.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out->width = int(info.output_width);
  out->height = int(info.output_height);
  out->pixels.resize(size_t(out->width) * size_t(out->height));
  while (info.output_scanline < info.output_height) {
    // Each RGB line is read into its own row and widened in place from the
    // right, so no buffer outlives a jump out of libjpeg.
    std::uint32_t* dst = out->pixels.data() + size_t(info.output_scanline) * size_t(out->width);
    // A line's 3*width bytes fit in the row's 4*width bytes. Going right to left, each write at
    // bytes 4x..4x+3 lands past every byte that pixels left of x still read. With width 2: x=1
    // reads bytes 3..5 and writes 4..7, then x=0 reads 0..2 and writes 0..3.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(dst);
    jpeg_read_scanlines(&info, &row, 1);
    for (int x = out->width - 1; x >= 0; --x) {
      const unsigned char* src = row + 3 * x;
      dst[x] = (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) | src[2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodeJpeg(const std::string& bytes, Decoded* out, std::string* why) {
  // The buffer starts zeroed, so an untouched first byte means the size was refused rather than
  // libjpeg failing.
  char message[JMSG_LENGTH_MAX + 32] = {};
  if (DecodeJpegBytes(bytes, out, message, sizeof message)) return true;
  *why = message[0] ? std::string(message) : SizeRefused(out->width, out->height);
  return false;
}

// Writes `bytes` bytes of v, lowest first, as BMP headers need.
void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

BitmapPixels::BitmapPixels(int w, int h) { Resize(w, h); }

BitmapPixels::~BitmapPixels() = default;

// Sides are clamped to 0..4096. Loaders resize only to sizes they have already checked, so their
// row copies match.
void BitmapPixels::Resize(int w, int h) {
  w = std::clamp(w, 0, int(kMaxPictureSide));
  h = std::clamp(h, 0, int(kMaxPictureSide));
  // Each picture starts 64-byte aligned at its own place within a memory
  // page, so copying one onto another does not stall on addresses that
  // alias a page apart.
  static unsigned pictures_made = 0;
  // The stagger counts 32-bit words. The third picture made gets 2*64+16 = 144 words (576 bytes),
  // and the address is then rounded down to 64 bytes. At least 16 words of stagger plus 16 spare
  // words keep the rounded start and the whole picture inside the allocation. The
  // value-initialising new makes fresh pixels zero.
  const size_t stagger = size_t(pictures_made++ % 16) * 64 + 16;
  std::unique_ptr<std::uint32_t[]> fresh(new std::uint32_t[size_t(w) * size_t(h) + stagger + 16]());
  const auto start = (reinterpret_cast<std::uintptr_t>(fresh.get() + stagger) & ~std::uintptr_t(63));
  auto* fresh_data = reinterpret_cast<unsigned char*>(start);
  // The overlap of the old and new sizes is copied before width, height, data and stride change,
  // so it is read from the old picture.
  const int keep_w = std::min(w, width), keep_h = std::min(h, height);
  for (int y = 0; y < keep_h; ++y) std::memcpy(fresh_data + size_t(y) * size_t(w) * 4, Row(y), size_t(keep_w) * 4);
  words = std::move(fresh);
  data = fresh_data;
  stride = w * 4;
  width = w;
  height = h;
  // Only the far edges can pass the new bounds, so only they are pulled in.
  ink_x2 = std::min(ink_x2, w);
  ink_y2 = std::min(ink_y2, h);
}

void BitmapPixels::AddInk(int x1, int y1, int x2, int y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width);
  y2 = std::min(y2, height);
  // Clipping first means a box wholly off the picture adds nothing. For example, ink (2,2)-(5,5)
  // joined with (4,1)-(8,3) becomes (2,1)-(8,5).
  if (x1 >= x2 || y1 >= y2) return;
  if (InkEmpty()) {
    ink_x1 = x1, ink_y1 = y1, ink_x2 = x2, ink_y2 = y2;
    return;
  }
  ink_x1 = std::min(ink_x1, x1);
  ink_y1 = std::min(ink_y1, y1);
  ink_x2 = std::max(ink_x2, x2);
  ink_y2 = std::max(ink_y2, y2);
}

Bitmap::Bitmap() : pixels_(std::make_unique<BitmapPixels>(0, 0)) {}
Bitmap::Bitmap(int width, int height) : pixels_(std::make_unique<BitmapPixels>(width, height)) {}
Bitmap::~Bitmap() = default;

bool Bitmap::LoadFile(const std::string& path, std::string* error) {
  std::string bytes;
  return ReadWholeFile(path, &bytes, error) && LoadBytes(path, bytes, error);
}

bool Bitmap::LoadBytes(const std::string& name, const std::string& bytes, std::string* error) {
  const std::string lower = Lower(name);
  Decoded decoded;
  // This reason stands when the name has neither extension and no decoder runs.
  std::string why = "not a .bmp or .jpg picture";
  bool ok = false;
  if (EndsWith(lower, ".bmp")) {
    ok = DecodeBmp(bytes, &decoded, &why);
  } else if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) {
    ok = DecodeJpeg(bytes, &decoded, &why);
  }
  if (!ok) {
    if (error) *error = "cannot load " + name + ": " + why;
    return false;
  }
  BitmapPixels& p = *pixels_;
  // The bitmap keeps its pixels unless decoding succeeded, so a failed load leaves the old
  // picture.
  if (p.width != decoded.width || p.height != decoded.height) p.Resize(decoded.width, decoded.height);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(p.Row(y), decoded.pixels.data() + size_t(y) * size_t(p.width), size_t(p.width) * 4);
  p.AddInkEverywhere();
  return true;
}

bool Bitmap::SavePng(const std::string& path, std::string* error) const {
  if (Empty()) {
    if (error) *error = "cannot write " + path + ": the picture is empty";
    return false;
  }
  return WritePng(*pixels_, path, error);
}

bool Bitmap::SaveBmp(const std::string& path, std::string* error) const {
  const BitmapPixels& p = *pixels_;
  // Rows are padded to a multiple of 4 bytes. Width 5 gives 15 bytes, padded to 16.
  const std::uint32_t row_bytes = (std::uint32_t(p.width) * 3 + 3) & ~3u;
  const std::uint32_t image_bytes = row_bytes * std::uint32_t(p.height);
  std::string out;
  out.reserve(54 + image_bytes);
  out += "BM";
  PutLe(out, 54 + image_bytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);  // BITMAPINFOHEADER
  PutLe(out, std::uint32_t(p.width), 4);
  // The header fields are, in order: planes, bits per pixel, compression, image size, horizontal
  // and vertical pixels per metre, then the two colour counts.
  PutLe(out, std::uint32_t(p.height), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, image_bytes, 4);
  PutLe(out, 2835, 4);  // 72 DPI
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  // The last row is written first and each pixel goes out blue, green, red, to match the positive
  // height and 24-bit format.
  for (int y = p.height - 1; y >= 0; --y) {
    const std::uint32_t* row = p.Row(y);
    for (int x = 0; x < p.width; ++x) {
      out.push_back(char(row[x] & 0xFF));
      out.push_back(char((row[x] >> 8) & 0xFF));
      out.push_back(char((row[x] >> 16) & 0xFF));
    }
    out.append(row_bytes - std::uint32_t(p.width) * 3, '\0');
  }
  return WriteFileAtomically(path, out, error);
}

void Bitmap::SetSize(int width, int height) {
  if (width != pixels_->width || height != pixels_->height) pixels_->Resize(width, height);
}

int Bitmap::Width() const { return pixels_->width; }
int Bitmap::Height() const { return pixels_->height; }

// The bottom-left pixel, the same one Canvas uses as the key for transparent drawing. An empty
// picture gives kBlack through Pixel's range check.
Colour Bitmap::TransparentColour() const { return Pixel(0, Height() - 1); }

Colour Bitmap::Pixel(int x, int y) const {
  if (!pixels_->Inside(x, y)) return kBlack;
  return FromPixel(pixels_->Row(y)[x]);
}

void Bitmap::SetPixel(int x, int y, Colour c) {
  if (!pixels_->Inside(x, y)) return;
  pixels_->Row(y)[x] = ToPixel(c);
  pixels_->AddInk(x, y, x + 1, y + 1);
}

Canvas& Bitmap::canvas() {
  // Made on the first call and kept, so pen, brush and font settings last between calls.
  if (!canvas_) canvas_ = std::make_unique<Canvas>(*this);
  return *canvas_;
}

}  // namespace kv
