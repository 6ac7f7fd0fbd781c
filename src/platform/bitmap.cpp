#include "platform/bitmap.h"
#include "platform/canvas.h"
namespace kv {
struct BitmapPixels { int w = 0, h = 0; };
Bitmap::Bitmap() : pixels_(new BitmapPixels) {}
Bitmap::Bitmap(int width, int height) : pixels_(new BitmapPixels{width, height}) {}
Bitmap::~Bitmap() = default;
bool Bitmap::LoadFile(const std::string& path, std::string* error) { if (error) *error = "cannot load " + path; return false; }
bool Bitmap::SavePng(const std::string& path, std::string* error) const { if (error) *error = "cannot save " + path; return false; }
bool Bitmap::SaveBmp(const std::string& path, std::string* error) const { if (error) *error = "cannot save " + path; return false; }
void Bitmap::SetSize(int width, int height) { pixels_->w = width; pixels_->h = height; }
int Bitmap::Width() const { return pixels_->w; }
int Bitmap::Height() const { return pixels_->h; }
Colour Bitmap::TransparentColour() const { return Pixel(0, Height() - 1); }
Colour Bitmap::Pixel(int, int) const { return kBlack; }
void Bitmap::SetPixel(int, int, Colour) {}
Canvas& Bitmap::canvas() { if (!canvas_) canvas_.reset(new Canvas(*this)); return *canvas_; }
}  // namespace kv
