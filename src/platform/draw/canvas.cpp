#include "platform/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/draw/bitmap.h"
#include "platform/draw/glyph_atlas.h"
#include "platform/draw/laid_text.h"
#include "platform/draw/pixels.h"
#include "platform/draw/raster.h"
#include "platform/files/text.h"

namespace kv {

namespace {

// ---------------------------------------------------------------- fonts

// The game's two Gothic faces by their names; unknown names fall back to
// the window face.
Face FaceOf(const std::string& sjis_name) {
  static const std::string monospaced = Sjis("ＭＳ ゴシック");
  return sjis_name == monospaced ? Face::Monospaced : Face::Proportional;
}

// MulDiv(points, 96, 72): points at 96 DPI, rounded half away from zero.
int PointsToPixels(int points) { return (std::abs(points) * 96 + 36) / 72; }

// ---------------------------------------------------------------- pixels

// Fills [x1,x2) x [y1,y2), clipped to the picture. Black needs filling only
// where ink has been.
void FillBox(BitmapPixels& p, int x1, int y1, int x2, int y2, Colour c) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, p.width);
  y2 = std::min(y2, p.height);
  if (x1 >= x2 || y1 >= y2) return;
  const std::uint32_t v = ToPixel(c);
  if (v == 0) {
    const bool covers_ink = x1 <= p.ink_x1 && y1 <= p.ink_y1 && x2 >= p.ink_x2 && y2 >= p.ink_y2;
    x1 = std::max(x1, p.ink_x1);
    y1 = std::max(y1, p.ink_y1);
    x2 = std::min(x2, p.ink_x2);
    y2 = std::min(y2, p.ink_y2);
    if (covers_ink) p.ClearInk();
    if (x1 >= x2 || y1 >= y2) return;
  } else {
    p.AddInk(x1, y1, x2, y2);
  }
  for (int y = y1; y < y2; ++y) std::fill(p.Row(y) + x1, p.Row(y) + x2, v);
}

// Block transfers. A box with its far edge before its near edge is drawn
// mirrored along that axis.
enum class Combine { Copy, Or, Key };

struct Box {
  int x1, y1, x2, y2;
};

// Boxes wider or taller than this come from runaway coordinates; they are
// left undrawn rather than overflow the stretch arithmetic.
constexpr long long kMaxBoxSide = 1 << 20;

// The source rows are read through this, so copying a bitmap onto itself
// reads the picture as it was before the copy.
std::vector<std::uint32_t>& Scratch() {
  static std::vector<std::uint32_t> scratch;
  return scratch;
}

std::vector<int>& ColumnMap() {
  static std::vector<int> columns;
  return columns;
}

// Nearest-neighbour transfer of the source box into the destination box.
void Transfer(BitmapPixels& dst, Box d, const BitmapPixels& src, Box s, Combine how) {
  bool mirror_x = false, mirror_y = false;
  if (d.x2 < d.x1) std::swap(d.x1, d.x2), mirror_x = !mirror_x;
  if (d.y2 < d.y1) std::swap(d.y1, d.y2), mirror_y = !mirror_y;
  if (s.x2 < s.x1) std::swap(s.x1, s.x2), mirror_x = !mirror_x;
  if (s.y2 < s.y1) std::swap(s.y1, s.y2), mirror_y = !mirror_y;
  for (long long side : {0LL + d.x2 - d.x1, 0LL + d.y2 - d.y1, 0LL + s.x2 - s.x1, 0LL + s.y2 - s.y1})
    if (side <= 0 || side > kMaxBoxSide) return;
  const int dw = d.x2 - d.x1, dh = d.y2 - d.y1, sw = s.x2 - s.x1, sh = s.y2 - s.y1;
  if (src.width == 0 || src.height == 0) return;
  int cx1 = std::max(d.x1, 0), cx2 = std::min(d.x2, dst.width);
  int cy1 = std::max(d.y1, 0), cy2 = std::min(d.y2, dst.height);
  if (how == Combine::Or && &src != &dst && !mirror_x && !mirror_y && dw == sw && dh == sh) {
    // OR-ing black changes nothing: only the source's ink matters.
    cx1 = std::max(cx1, src.ink_x1 + d.x1 - s.x1);
    cx2 = std::min(cx2, src.ink_x2 + d.x1 - s.x1);
    cy1 = std::max(cy1, src.ink_y1 + d.y1 - s.y1);
    cy2 = std::min(cy2, src.ink_y2 + d.y1 - s.y1);
  }
  if (cx1 >= cx2 || cy1 >= cy2) return;

  const std::uint32_t key = src.Row(src.height - 1)[0] & kRgbMask;

  // Source column for each destination column; -1 where it falls outside
  // the source picture (that destination pixel is left alone).
  const bool straight = !mirror_x && dw == sw;
  std::vector<int>& columns = ColumnMap();
  columns.resize(straight ? 0 : size_t(cx2 - cx1));
  for (int x = cx1; x < cx2 && !straight; ++x) {
    int i = x - d.x1;
    if (mirror_x) i = dw - 1 - i;
    const int col = s.x1 + int((2LL * i + 1) * sw / (2LL * dw));
    columns[size_t(x - cx1)] = (col >= 0 && col < src.width) ? col : -1;
  }

  // Reading from the destination itself: take a copy of the source first.
  const std::uint32_t* src_data = reinterpret_cast<const std::uint32_t*>(src.data);
  size_t src_pitch = size_t(src.stride) / 4;
  if (&src == &dst) {
    std::vector<std::uint32_t>& scratch = Scratch();
    scratch.resize(size_t(src.width) * size_t(src.height));
    for (int y = 0; y < src.height; ++y)
      std::memcpy(scratch.data() + size_t(y) * size_t(src.width), src.Row(y), size_t(src.width) * 4);
    src_data = scratch.data();
    src_pitch = size_t(src.width);
  }

  // Unstretched and unmirrored across, each row is one run over the columns
  // the source has.
  const long long shift = 0LL + s.x1 - d.x1;  // source column = x + shift
  const int run_from = int(std::max<long long>(cx1, -shift));
  const int run_to = int(std::min<long long>(cx2, src.width - shift));
  for (int y = cy1; y < cy2; ++y) {
    int j = y - d.y1;
    if (mirror_y) j = dh - 1 - j;
    const int row = s.y1 + int((2LL * j + 1) * sh / (2LL * dh));
    if (row < 0 || row >= src.height) continue;
    const std::uint32_t* from = src_data + size_t(row) * src_pitch;
    std::uint32_t* to = dst.Row(y);
    if (straight) {
      if (run_from >= run_to) continue;
      const std::uint32_t* in = from + (run_from + shift);
      std::uint32_t* out = to + run_from;
      const int n = run_to - run_from;
      switch (how) {
        case Combine::Copy: std::memcpy(out, in, size_t(n) * 4); break;
        case Combine::Or:
          for (int i = 0; i < n; ++i) out[i] = (out[i] | in[i]) & kRgbMask;
          break;
        case Combine::Key:
          for (int i = 0; i < n; ++i)
            if ((in[i] & kRgbMask) != key) out[i] = in[i];
          break;
      }
      continue;
    }
    const int* col = columns.data();
    switch (how) {
      case Combine::Copy:
        for (int x = cx1; x < cx2; ++x, ++col)
          if (*col >= 0) to[x] = from[*col];
        break;
      case Combine::Or:
        for (int x = cx1; x < cx2; ++x, ++col)
          if (*col >= 0) to[x] = (to[x] | from[*col]) & kRgbMask;
        break;
      case Combine::Key:
        for (int x = cx1; x < cx2; ++x, ++col)
          if (*col >= 0 && (from[*col] & kRgbMask) != key) to[x] = from[*col];
        break;
    }
  }
  dst.AddInk(cx1, cy1, cx2, cy2);
}

}  // namespace

std::string MatchedFontFamily(const std::string& sjis_name) { return MatchedFamily(FaceOf(sjis_name)); }

void MakeFontsAhead() {
  PrepareFonts();
  MakeCp932Table();
}

struct CanvasState {
  Colour pen = kBlack;
  int pen_width = 1;
  Colour brush = kWhite;
  BrushStyle brush_style = BrushStyle::Solid;
  FontKey font;
  Colour font_colour = kBlack;
  int x = 0, y = 0;  // pen position
};

Canvas::Canvas(Bitmap& target) : target_(target), state_(std::make_unique<CanvasState>()) {}
Canvas::~Canvas() = default;

void Canvas::SetPenColour(Colour c) { state_->pen = c; }
Colour Canvas::PenColour() const { return state_->pen; }
void Canvas::SetPenWidth(int width) {
  if (width >= 0) state_->pen_width = width;
}
int Canvas::PenWidth() const { return state_->pen_width; }

void Canvas::SetBrushColour(Colour c) { state_->brush = c; }
Colour Canvas::BrushColour() const { return state_->brush; }
void Canvas::SetBrushStyle(BrushStyle style) { state_->brush_style = style; }
BrushStyle Canvas::GetBrushStyle() const { return state_->brush_style; }

void Canvas::SetFontName(const std::string& sjis_name) { state_->font.face = FaceOf(sjis_name); }
void Canvas::SetFontSize(int points) { state_->font.pixels = std::max(1, PointsToPixels(points)); }
void Canvas::SetFontHeight(int pixels) { state_->font.pixels = std::max(1, std::abs(pixels)); }
void Canvas::SetFontStyle(bool bold, bool italic) {
  state_->font.bold = bold;
  state_->font.italic = italic;
}
void Canvas::SetFontColour(Colour c) { state_->font_colour = c; }
Colour Canvas::FontColour() const { return state_->font_colour; }

void Canvas::MoveTo(int x, int y) {
  state_->x = x;
  state_->y = y;
}

void Canvas::LineTo(int x, int y) {
  if (!target_.DrawingSkipped()) {
    BitmapPixels& p = target_.pixels();
    PaintLine(p, WholePicture(p), state_->x, state_->y, x, y, state_->pen_width, ToPixel(state_->pen));
  }
  MoveTo(x, y);
}

namespace {

// A shape's bounding box with its corners in order; false when it has no area.
bool OrderBox(int& x1, int& y1, int& x2, int& y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return x1 != x2 && y1 != y2;
}

}  // namespace

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (target_.DrawingSkipped() || !OrderBox(x1, y1, x2, y2)) return;
  BitmapPixels& p = target_.pixels();
  const CanvasState& s = *state_;
  if (s.brush_style == BrushStyle::Solid) FillBox(p, x1, y1, x2, y2, s.brush);
  PaintFrame(p, WholePicture(p), x1, y1, x2, y2, s.pen_width, ToPixel(s.pen));
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (target_.DrawingSkipped() || !OrderBox(x1, y1, x2, y2)) return;
  BitmapPixels& p = target_.pixels();
  const CanvasState& s = *state_;
  const std::uint32_t brush = ToPixel(s.brush);
  PaintEllipse(p, WholePicture(p), x1, y1, x2, y2, s.pen_width, ToPixel(s.pen),
               s.brush_style == BrushStyle::Solid ? &brush : nullptr);
}

void Canvas::TextOut(int x, int y, const std::string& sjis) {
  if (target_.DrawingSkipped()) return;
  const SizedFont& font = FindFont(state_->font);
  BitmapPixels& p = target_.pixels();
  const LaidText& text = Lay(font, sjis);
  if (state_->brush_style == BrushStyle::Solid) FillBox(p, x, y, x + text.advance, y + font.height, state_->brush);
  DrawLaid(p, WholePicture(p), text, x, y + font.ascent, ToPixel(state_->font_colour));
}

int Canvas::TextWidth(const std::string& sjis) {
  if (sjis.empty()) return 0;
  return Lay(FindFont(state_->font), sjis).advance;
}

int Canvas::TextHeight(const std::string&) { return FindFont(state_->font).height; }

void Canvas::CopyRect(int dx1, int dy1, int dx2, int dy2, const Bitmap& src, int sx1, int sy1,
                      int sx2, int sy2) {
  if (target_.DrawingSkipped()) return;
  Transfer(target_.pixels(), {dx1, dy1, dx2, dy2}, src.pixels(), {sx1, sy1, sx2, sy2}, Combine::Copy);
}

void Canvas::BitBlt(int dx, int dy, int width, int height, const Bitmap& src, int sx, int sy,
                    RasterOp op) {
  if (target_.DrawingSkipped() || width <= 0 || height <= 0) return;
  Transfer(target_.pixels(), {dx, dy, dx + width, dy + height}, src.pixels(),
           {sx, sy, sx + width, sy + height}, op == RasterOp::Or ? Combine::Or : Combine::Copy);
}

void Canvas::Draw(int x, int y, const Bitmap& src) {
  if (target_.DrawingSkipped()) return;
  Transfer(target_.pixels(), {x, y, x + src.Width(), y + src.Height()}, src.pixels(),
           {0, 0, src.Width(), src.Height()}, src.Transparent() ? Combine::Key : Combine::Copy);
}

void Canvas::StretchDraw(int x1, int y1, int x2, int y2, const Bitmap& src) {
  if (target_.DrawingSkipped()) return;
  Transfer(target_.pixels(), {x1, y1, x2, y2}, src.pixels(), {0, 0, src.Width(), src.Height()},
           src.Transparent() ? Combine::Key : Combine::Copy);
}

}  // namespace kv
