#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/draw/colour.h"

namespace kv {

class Bitmap;
struct CanvasState;

enum class BrushStyle { Solid, Clear };
enum class RasterOp { Copy, Or };

// A small GDI-like drawing surface over a bitmap, drawn by the platform's own
// rasteriser (raster.h states its rules). Shapes are aliased;
// rectangles and ellipses are given by bounding box with the right and bottom
// edge excluded; pens have round caps. Font sizes are points at 96 DPI.
// Text arguments are Shift-JIS bytes.
class Canvas {
 public:
  explicit Canvas(Bitmap& target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void SetPenColour(Colour c);
  Colour PenColour() const;
  // A width below 0 is ignored (the pen keeps its width); 0 draws one pixel.
  void SetPenWidth(int width);
  int PenWidth() const;

  void SetBrushColour(Colour c);
  Colour BrushColour() const;
  void SetBrushStyle(BrushStyle style);
  BrushStyle GetBrushStyle() const;

  // The game's face names ("ＭＳ Ｐゴシック", "ＭＳ ゴシック", as Shift-JIS)
  // map to the IPA faces; the default is the window font.
  void SetFontName(const std::string& sjis_name);
  void SetFontSize(int points);
  void SetFontHeight(int pixels);  // the window font is 15 pixels
  void SetFontStyle(bool bold, bool italic = false);
  void SetFontColour(Colour c);
  Colour FontColour() const;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);

  // Writes text with its top-left at (x, y); with a solid brush the text
  // cell is filled with the brush colour first.
  void TextOut(int x, int y, const std::string& sjis);
  int TextWidth(const std::string& sjis);
  int TextHeight(const std::string& sjis);

  // Stretched copy of src's rectangle into this canvas's rectangle (no
  // transparency). src may be this canvas's own bitmap.
  void CopyRect(int dx1, int dy1, int dx2, int dy2, const Bitmap& src,
                int sx1, int sy1, int sx2, int sy2);
  // Block transfer without stretching; src may be this canvas's bitmap.
  void BitBlt(int dx, int dy, int width, int height, const Bitmap& src,
              int sx, int sy, RasterOp op);
  // Draws a bitmap at (x, y), leaving out its transparent colour if it is
  // marked transparent.
  void Draw(int x, int y, const Bitmap& src);
  // Draws a bitmap stretched into the box; x1 > x2 mirrors it.
  void StretchDraw(int x1, int y1, int x2, int y2, const Bitmap& src);

 private:
  Bitmap& target_;
  std::unique_ptr<CanvasState> state_;
};

// The font family fontconfig found for one of the game's face names
// (UTF-8), so a missing Japanese font can be noticed before play.
std::string MatchedFontFamily(const std::string& sjis_name);

// Rasterises the glyphs of the sizes the game's text uses, so no tick waits
// on the font engine; called once at start-up.
void MakeFontsAhead();

// A text the game may show (Shift-JIS) and the font it shows it in: a size
// in points, or in pixels when points is 0.
struct TextAhead {
  std::string_view sjis;
  bool monospaced = false;
  int points = 0;
  int pixels = 0;
  bool italic = false;
};
// Rasterises, bold and not, every character of the texts in its font, so
// the first message or shop page in Japanese waits on nothing either.
void MakeTextsAhead(std::span<const TextAhead> texts);

}  // namespace kv
