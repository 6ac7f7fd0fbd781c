#pragma once
#include <memory>
#include <string>

#include "platform/draw/colour.h"

namespace kv {

class Canvas;
struct BitmapPixels;

// A 24-bit picture with its own drawing surface (like a VCL TBitmap).
// Transparent bitmaps are drawn with the colour of their bottom-left pixel
// left out.
class Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // Loads a .bmp or .jpg/.jpeg file (chosen by extension) and replaces the
  // picture. On failure the old picture stays and *error says why, naming
  // the file. A file too large for any picture is refused unread, and all
  // pictures loaded and held at once stay within a budget of pixels.
  bool LoadFile(const std::string& path, std::string* error);
  // The same for a file's bytes already read; `name` chooses the kind.
  bool LoadBytes(const std::string& name, const std::string& bytes, std::string* error);
  bool SavePng(const std::string& path, std::string* error) const;
  // Writes a 24-bit BMP (the game writes none; tests make pictures with it).
  bool SaveBmp(const std::string& path, std::string* error) const;

  // Resizes, keeping the pixels that still fit; new area is black.
  void SetSize(int width, int height);
  int Width() const;
  int Height() const;
  bool Empty() const { return Width() == 0 || Height() == 0; }

  void SetTransparent(bool on) { transparent_ = on; }
  bool Transparent() const { return transparent_; }
  // The colour left out when drawing a transparent bitmap: bottom-left pixel.
  Colour TransparentColour() const;

  Colour Pixel(int x, int y) const;  // black outside the picture
  void SetPixel(int x, int y, Colour c);

  Canvas& canvas();
  // A picture of a run that shows and saves nothing: every drawing call on
  // its canvas returns at once, while text is still measured.
  void SkipDrawing(bool skip) { skip_drawing_ = skip; }
  bool DrawingSkipped() const { return skip_drawing_; }

  BitmapPixels& pixels() const { return *pixels_; }  // platform internal

 private:
  std::unique_ptr<BitmapPixels> pixels_;
  std::unique_ptr<Canvas> canvas_;
  bool transparent_ = false;
  bool skip_drawing_ = false;
  long long loaded_pixels_ = 0;  // counted against the budget of all pictures
};

}  // namespace kv
