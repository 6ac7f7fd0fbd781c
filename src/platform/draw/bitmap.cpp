#include "platform/draw/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <jpeglib.h>

#include "platform/draw/canvas.h"
#include "platform/files/files.h"
#include "platform/draw/pixels.h"
#include "platform/draw/png_files.h"

namespace kv {

namespace {

// No picture of the game comes near this; a larger one is a broken or
// hostile header, refused before any decoder allocates its pixels.
constexpr long kMaxPictureSide = 4096;
// The largest picture file: a 32-bit BMP of the largest size, with room for
// its headers and palette. A file larger than this is refused unread.
constexpr std::size_t kMaxPictureBytes = std::size_t(kMaxPictureSide) * kMaxPictureSide * 4 + (1u << 20);
// All pictures loaded from files and held at once; the game's own hold
// about two megapixels.
constexpr long long kAllPicturesPixels = 32LL << 20;

// The pixels of the pictures loaded from files and held now, across the
// process, as bitmaps are loaded, replaced and freed.
std::atomic<long long> held_pixels{0};

bool SizeAllowed(long w, long h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide;
}

std::string SizeRefused(long w, long h) {
  return "picture size " + std::to_string(w) + " x " + std::to_string(h) + " out of range (at most " +
         std::to_string(kMaxPictureSide) + " a side)";
}

// Whether a picture of w x h may replace one of `own` pixels within the
// budget of all pictures.
bool BudgetAllows(long w, long h, long long own, std::string* why) {
  const long long after = held_pixels.load() - own + (long long)w * h;
  if (after <= kAllPicturesPixels) return true;
  *why = "the pictures together would hold " + std::to_string(after) + " pixels (at most " +
         std::to_string(kAllPicturesPixels >> 20) + " megapixels)";
  return false;
}

std::uint32_t LittleEndian(const std::string& bytes, size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + size_t(i)]);
  return v;
}

// What a BMP's headers declare, read before SDL sees the file: the old
// 12-byte header holds 16-bit sides, every later one 32-bit signed sides
// (a negative height means rows from the top).
struct BmpHeader {
  long width = 0, height = 0;
  std::uint32_t pixels_at = 0;  // offset of the pixel rows
  std::uint32_t bits = 0, compression = 0;
};
constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;

bool ReadBmpHeader(const std::string& bytes, BmpHeader* h, std::string* why) {
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + 12 || bytes.compare(0, 2, "BM") != 0) {
    *why = "not a BMP picture";
    return false;
  }
  h->pixels_at = LittleEndian(bytes, 10, 4);
  const std::uint32_t info_size = LittleEndian(bytes, kFileHeader, 4);
  if (info_size == 12) {
    h->width = long(LittleEndian(bytes, 18, 2));
    h->height = long(LittleEndian(bytes, 20, 2));
    h->bits = LittleEndian(bytes, 24, 2);
    return true;
  }
  if (info_size < 16 || bytes.size() < kFileHeader + 20) {
    *why = "broken BMP header";
    return false;
  }
  h->width = long(std::int32_t(LittleEndian(bytes, 18, 4)));
  const long height = long(std::int32_t(LittleEndian(bytes, 22, 4)));
  h->height = height < 0 ? -height : height;
  h->bits = LittleEndian(bytes, 28, 2);
  h->compression = info_size >= 20 ? LittleEndian(bytes, 30, 4) : kBiRgb;
  return true;
}

// The pixel rows must start inside the file as its header declares it and
// as it is, and uncompressed rows must all be there: a file whose pixels lie
// past its declared size is not a picture the game reads around.
bool PixelsInside(const std::string& bytes, const BmpHeader& h, std::string* why) {
  const std::uint64_t declared = LittleEndian(bytes, 2, 4);
  const std::uint64_t file = bytes.size();
  bool inside = h.pixels_at < file && (declared == 0 || h.pixels_at < declared);
  if (inside && (h.compression == kBiRgb || h.compression == kBiBitfields)) {
    const std::uint64_t stride = (std::uint64_t(h.width) * h.bits + 31) / 32 * 4;
    inside = h.pixels_at + stride * std::uint64_t(h.height) <= file;
  }
  if (!inside) *why = "its pixels lie outside the file (" + std::to_string(file) + " bytes)";
  return inside;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A decoded picture waiting to replace a bitmap's pixels: its rows of
// 0x00RRGGBB in its own buffer or in the SDL surface it was decoded to
// (copied from there straight into the bitmap).
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  SDL_Surface* surface = nullptr;

  Decoded() = default;
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;
  ~Decoded() {
    if (surface) SDL_FreeSurface(surface);
  }
  void TakeSurface(SDL_Surface* s) {
    surface = s;
    width = s->w;
    height = s->h;
    SDL_LockSurface(s);
  }
  const std::uint32_t* Row(int y) const {
    if (!surface) return pixels.data() + size_t(y) * size_t(width);
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(surface->pixels) +
                                                  std::ptrdiff_t(y) * surface->pitch);
  }
};

// One colour of a bit-fields pixel scaled to 8 bits.
struct Field {
  int shift = 0, width = 0;
  explicit Field(std::uint32_t mask) {
    if (mask == 0) return;
    while (!(mask & 1u)) mask >>= 1, ++shift;
    while (mask & 1u) mask >>= 1, ++width;
  }
  std::uint32_t Of(std::uint32_t pixel) const {
    if (width == 0) return 0;
    const std::uint32_t v = (pixel >> shift) & ((width >= 32 ? 0 : (1u << width)) - 1u);
    return width >= 8 ? v >> (width - 8) : v * 255u / ((1u << width) - 1u);
  }
};

// A 16- or 32-bit BMP whose colours lie in bit fields: the masks follow a
// 40-byte header (or are part of a longer one). SDL knows only the masks of
// its own pixel formats, so these are decoded here.
bool DecodeBitfields(const std::string& bytes, const BmpHeader& h, Decoded* out, std::string* why) {
  constexpr size_t kMasksAt = 14 + 40;
  if (bytes.size() < kMasksAt + 12 || (h.bits != 16 && h.bits != 32)) {
    *why = "broken BMP bit fields";
    return false;
  }
  const Field red(LittleEndian(bytes, kMasksAt, 4)), green(LittleEndian(bytes, kMasksAt + 4, 4)),
      blue(LittleEndian(bytes, kMasksAt + 8, 4));
  const bool top_down = std::int32_t(LittleEndian(bytes, 22, 4)) < 0;
  const size_t stride = (size_t(h.width) * h.bits + 31) / 32 * 4, step = h.bits / 8;
  out->width = int(h.width);
  out->height = int(h.height);
  out->pixels.resize(size_t(h.width) * size_t(h.height));
  for (long y = 0; y < h.height; ++y) {
    const size_t row = h.pixels_at + stride * size_t(top_down ? y : h.height - 1 - y);
    std::uint32_t* to = out->pixels.data() + size_t(y) * size_t(h.width);
    for (long x = 0; x < h.width; ++x) {
      const std::uint32_t p = LittleEndian(bytes, row + size_t(x) * step, int(step));
      to[x] = red.Of(p) << 16 | green.Of(p) << 8 | blue.Of(p);
    }
  }
  return true;
}

bool DecodeBmp(const std::string& bytes, Decoded* out, std::string* why, long long own) {
  BmpHeader h;
  if (!ReadBmpHeader(bytes, &h, why)) return false;
  if (!SizeAllowed(h.width, h.height)) {
    *why = SizeRefused(h.width, h.height);
    return false;
  }
  if (!PixelsInside(bytes, h, why) || !BudgetAllows(h.width, h.height, own, why)) return false;
  if (h.compression == kBiBitfields && LittleEndian(bytes, 14, 4) >= 40) return DecodeBitfields(bytes, h, out, why);
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
  if (!loaded) {
    *why = SDL_GetError();
    return false;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    *why = SDL_GetError();
    return false;
  }
  out->TakeSurface(rgb);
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
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void JpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  JpegFatal(info);
}

// Kept free of C++ objects with destructors between setjmp and longjmp. A
// size out of range returns false with an empty message and the size in *out.
bool DecodeJpegBytes(const std::string& bytes, Decoded* out, char* message, size_t message_size,
                     long long own) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegFatal;
  errors.mgr.emit_message = JpegMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    std::snprintf(message, message_size, "%s", errors.message);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&info, TRUE);
  if (!SizeAllowed(info.image_width, info.image_height) ||
      held_pixels.load() - own + (long long)info.image_width * info.image_height > kAllPicturesPixels) {
    out->width = int(info.image_width);
    out->height = int(info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out->width = int(info.output_width);
  out->height = int(info.output_height);
  out->pixels.resize(size_t(out->width) * size_t(out->height));
  while (info.output_scanline < info.output_height) {
    // Each RGB line is read into its own row and widened in place from the
    // right, so no buffer outlives a jump out of libjpeg.
    std::uint32_t* dst = out->pixels.data() + size_t(info.output_scanline) * size_t(out->width);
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

bool DecodeJpeg(const std::string& bytes, Decoded* out, std::string* why, long long own) {
  char message[JMSG_LENGTH_MAX + 32] = {};
  if (DecodeJpegBytes(bytes, out, message, sizeof message, own)) return true;
  if (message[0]) *why = message;
  else if (!SizeAllowed(out->width, out->height)) *why = SizeRefused(out->width, out->height);
  else BudgetAllows(out->width, out->height, own, why);
  return false;
}

void PutLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

BitmapPixels::BitmapPixels(int w, int h) { Resize(w, h); }

BitmapPixels::~BitmapPixels() = default;

void BitmapPixels::Resize(int w, int h) {
  w = std::clamp(w, 0, int(kMaxPictureSide));
  h = std::clamp(h, 0, int(kMaxPictureSide));
  // Each picture starts 64-byte aligned at its own place within a memory
  // page, so copying one onto another does not stall on addresses that
  // alias a page apart.
  static unsigned pictures_made = 0;
  const size_t stagger = size_t(pictures_made++ % 16) * 64 + 16;
  std::unique_ptr<std::uint32_t[]> fresh(new std::uint32_t[size_t(w) * size_t(h) + stagger + 16]());
  const auto start = (reinterpret_cast<std::uintptr_t>(fresh.get() + stagger) & ~std::uintptr_t(63));
  auto* fresh_data = reinterpret_cast<unsigned char*>(start);
  const int keep_w = std::min(w, width), keep_h = std::min(h, height);
  for (int y = 0; y < keep_h; ++y) std::memcpy(fresh_data + size_t(y) * size_t(w) * 4, Row(y), size_t(keep_w) * 4);
  words = std::move(fresh);
  data = fresh_data;
  stride = w * 4;
  width = w;
  height = h;
  // A picture's ink chunks cover its width in at most 64 words' bits.
  ink_shift = 0;
  while ((64 << ink_shift) < w) ++ink_shift;
  ink.reset(new std::uint64_t[size_t(std::max(h, 1))]());
  AddInk(0, 0, keep_w, keep_h);
}

void BitmapPixels::AddInk(int x1, int y1, int x2, int y2) {
  const std::uint64_t bits = InkBits(x1, x2);
  if (!bits) return;
  for (int y = std::max(y1, 0); y < std::min(y2, height); ++y) ink[y] |= bits;
}

void BitmapPixels::TakeInk(int y, int x1, int x2) {
  // Whole chunks only; the picture's last chunk ends at its right edge.
  const int chunk = 1 << ink_shift;
  const int first = (std::max(x1, 0) + chunk - 1) >> ink_shift;
  const int end = x2 >= width ? ((width - 1) >> ink_shift) + 1 : std::max(x2, 0) >> ink_shift;
  if (first >= end) return;
  const std::uint64_t bits = (~std::uint64_t(0) >> (64 - end)) & (~std::uint64_t(0) << first);
  ink[y] &= ~bits;
}

Bitmap::Bitmap() : pixels_(std::make_unique<BitmapPixels>(0, 0)) {}
Bitmap::Bitmap(int width, int height) : pixels_(std::make_unique<BitmapPixels>(width, height)) {}
Bitmap::~Bitmap() { held_pixels -= loaded_pixels_; }

bool Bitmap::LoadFile(const std::string& path, std::string* error) {
  std::string bytes;
  return ReadWholeFile(path, kMaxPictureBytes, &bytes, error) && LoadBytes(path, bytes, error);
}

bool Bitmap::LoadBytes(const std::string& name, const std::string& bytes, std::string* error) {
  const std::string lower = Lower(name);
  Decoded decoded;
  std::string why = "not a .bmp or .jpg picture";
  bool ok = false;
  if (EndsWith(lower, ".bmp")) {
    ok = DecodeBmp(bytes, &decoded, &why, loaded_pixels_);
  } else if (EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg")) {
    ok = DecodeJpeg(bytes, &decoded, &why, loaded_pixels_);
  }
  if (!ok) {
    if (error) *error = "cannot load " + name + ": " + why;
    return false;
  }
  BitmapPixels& p = *pixels_;
  if (p.width != decoded.width || p.height != decoded.height) p.Resize(decoded.width, decoded.height);
  const long long pixels = (long long)p.width * p.height;
  held_pixels += pixels - loaded_pixels_;
  loaded_pixels_ = pixels;
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* from = decoded.Row(y);
    std::uint32_t* to = p.Row(y);
    for (int x = 0; x < p.width; ++x) to[x] = from[x] & kRgbMask;
  }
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
  PutLe(out, std::uint32_t(p.height), 4);  // positive: bottom-up rows
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, image_bytes, 4);
  PutLe(out, 2835, 4);  // 72 DPI
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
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
  if (!canvas_) canvas_ = std::make_unique<Canvas>(*this);
  return *canvas_;
}

}  // namespace kv
