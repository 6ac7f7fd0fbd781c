#include "platform/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    for (int y = y1; y < y2; ++y) {
      std::uint32_t* row = p.Row(y);
      p.ForEachInkRun(y, x1, x2, [row](int from, int to) { std::fill(row + from, row + to, 0u); });
      p.TakeInk(y, x1, x2);
    }
    return;
  }
  p.AddInk(x1, y1, x2, y2);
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

// A picture stretched or mirrored onto itself (the sight's zoom) reads its
// rows through this copy, so it reads the picture as it was before.
std::vector<std::uint32_t>& Scratch() {
  static std::vector<std::uint32_t> scratch;
  return scratch;
}

std::vector<int>& ColumnMap() {
  static std::vector<int> columns;
  return columns;
}

// ORs src onto dst unstretched, src's pixel (x + dx, y + dy) onto dst's
// (x, y) over the box: OR-ing black changes nothing, so only src's ink is
// read.
void OrInk(BitmapPixels& dst, const BitmapPixels& src, int dx, int dy, Box box) {
  for (int y = std::max(box.y1, -dy); y < std::min(box.y2, src.height - dy); ++y) {
    const std::uint32_t* from = src.Row(y + dy);
    std::uint32_t* to = dst.Row(y);
    src.ForEachInkRun(y + dy, box.x1 + dx, box.x2 + dx, [&](int a, int b) {
      for (int x = a; x < b; ++x) to[x - dx] = (to[x - dx] | from[x]) & kRgbMask;
      dst.AddRowInk(y, a - dx, b - dx);
    });
  }
}

// The source row for destination row y: the nearest, (2j + 1) * sh / (2dh)
// of the way down the source box.
int SourceRow(int y, Box d, Box s, bool mirror_y) {
  const int dh = d.y2 - d.y1, sh = s.y2 - s.y1;
  int j = y - d.y1;
  if (mirror_y) j = dh - 1 - j;
  return int(s.y1 + (2LL * j + 1) * sh / (2LL * dh));
}

// The sprite's pixel unless it has the transparent colour, chosen without a
// branch: a sprite's edge flips between the two too often to guess.
inline std::uint32_t KeyedPixel(std::uint32_t under, std::uint32_t pixel, std::uint32_t key) {
  const std::uint32_t shows = std::uint32_t(0) - std::uint32_t((pixel & kRgbMask) != key);
  return (pixel & shows) | (under & ~shows);
}

#if defined(__SSE2__)
// Four sprite pixels over four of the picture, the transparent ones left out.
inline void StoreKeyedFour(std::uint32_t* out, __m128i pixels, __m128i mask, __m128i keys) {
  __m128i* at = reinterpret_cast<__m128i*>(out);
  const __m128i hidden = _mm_cmpeq_epi32(_mm_and_si128(pixels, mask), keys);
  _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(hidden, pixels), _mm_and_si128(hidden, _mm_loadu_si128(at))));
}
#endif

void CombineRun(std::uint32_t* out, const std::uint32_t* in, int n, Combine how, std::uint32_t key) {
  switch (how) {
    case Combine::Copy: std::memmove(out, in, size_t(n) * 4); break;
    case Combine::Or:
      for (int i = 0; i < n; ++i) out[i] = (out[i] | in[i]) & kRgbMask;
      break;
    case Combine::Key: {
      int i = 0;
#if defined(__SSE2__)
      const __m128i mask = _mm_set1_epi32(int(kRgbMask)), keys = _mm_set1_epi32(int(key));
      for (; i + 4 <= n; i += 4)
        StoreKeyedFour(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), mask, keys);
#endif
      for (; i < n; ++i) out[i] = KeyedPixel(out[i], in[i], key);
      break;
    }
  }
}

// Unstretched and unmirrored across: each row is one run over the columns
// the source has. A picture copied onto itself (straight, not mirrored) is
// walked so that every source row is read before it is written over, as a
// copy of the picture as it was would read it.
void TransferRows(BitmapPixels& dst, Box clip, Box d, const BitmapPixels& src, Box s, bool mirror_y,
                  Combine how, std::uint32_t key) {
  const long long shift = 0LL + s.x1 - d.x1;  // source column = x + shift
  const int run_from = int(std::max<long long>(clip.x1, -shift));
  const int run_to = int(std::min<long long>(clip.x2, src.width - shift));
  if (run_from >= run_to) return;
  const int n = run_to - run_from;
  const bool upwards = &src == &dst && !mirror_y && d.y1 > s.y1;
  for (int k = 0; k < clip.y2 - clip.y1; ++k) {
    const int y = upwards ? clip.y2 - 1 - k : clip.y1 + k;
    const int row = SourceRow(y, d, s, mirror_y);
    if (row < 0 || row >= src.height) continue;
    CombineRun(dst.Row(y) + run_from, src.Row(row) + (run_from + shift), n, how, key);
  }
}

// Source column for each destination column across the clip, stepped along
// (2i + 1) * sw / (2dw) rather than divided out a column at a time; the
// columns that fall outside the source picture are left alone, and as the
// map runs one way they are cut off its ends.
struct ColumnRun {
  int from, to;  // destination columns [from, to) that have a source
  const int* source;  // source[x - from]
};

ColumnRun MapColumns(Box clip, Box d, Box s, bool mirror_x, int src_width) {
  const int n = clip.x2 - clip.x1, dw = d.x2 - d.x1, sw = s.x2 - s.x1;
  std::vector<int>& columns = ColumnMap();
  columns.resize(size_t(n));
  const long long first_i = mirror_x ? dw - 1 - (clip.x2 - 1 - d.x1) : clip.x1 - d.x1;
  const long long den = 2LL * dw, step_q = 2LL * sw / den, step_r = 2LL * sw % den;
  long long q = (2 * first_i + 1) * sw / den, r = (2 * first_i + 1) * sw % den;
  int lo = n, hi = 0;
  for (int k = 0; k < n; ++k) {
    const long long col = s.x1 + q;
    const int at = mirror_x ? n - 1 - k : k;
    if (col >= 0 && col < src_width) {
      columns[size_t(at)] = int(col);
      lo = std::min(lo, at);
      hi = std::max(hi, at + 1);
    }
    q += step_q;
    r += step_r;
    if (r >= den) r -= den, ++q;
  }
  if (lo >= hi) return {0, 0, columns.data()};
  return {clip.x1 + lo, clip.x1 + hi, columns.data() + lo};
}

// Nearest neighbour both ways. A picture drawn onto itself reads the rows
// it needs from a copy taken first.
void StretchRows(BitmapPixels& dst, Box clip, Box d, const BitmapPixels& src, Box s, bool mirror_x,
                 bool mirror_y, Combine how, std::uint32_t key) {
  const ColumnRun cols = MapColumns(clip, d, s, mirror_x, src.width);
  if (cols.from >= cols.to) return;
  const std::uint32_t* src_data = reinterpret_cast<const std::uint32_t*>(src.data);
  size_t src_pitch = size_t(src.stride) / 4;
  if (&src == &dst) {
    std::vector<std::uint32_t>& scratch = Scratch();
    scratch.resize(size_t(src.width) * size_t(src.height));
    const int top = std::max(s.y1, 0), bottom = std::min(s.y2, src.height);
    for (int y = top; y < bottom; ++y)
      std::memcpy(scratch.data() + size_t(y) * size_t(src.width), src.Row(y), size_t(src.width) * 4);
    src_data = scratch.data();
    src_pitch = size_t(src.width);
  }
  const int n = cols.to - cols.from;
  for (int y = clip.y1; y < clip.y2; ++y) {
    const int row = SourceRow(y, d, s, mirror_y);
    if (row < 0 || row >= src.height) continue;
    const std::uint32_t* from = src_data + size_t(row) * src_pitch;
    std::uint32_t* out = dst.Row(y) + cols.from;
    const int* col = cols.source;
    switch (how) {
      case Combine::Copy:
        for (int i = 0; i < n; ++i) out[i] = from[col[i]];
        break;
      case Combine::Or:
        for (int i = 0; i < n; ++i) out[i] = (out[i] | from[col[i]]) & kRgbMask;
        break;
      case Combine::Key: {
        int i = 0;
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(int(kRgbMask)), keys = _mm_set1_epi32(int(key));
        for (; i + 4 <= n; i += 4) {
          const __m128i v = _mm_set_epi32(int(from[col[i + 3]]), int(from[col[i + 2]]), int(from[col[i + 1]]),
                                          int(from[col[i]]));
          StoreKeyedFour(out + i, v, mask, keys);
        }
#endif
        for (; i < n; ++i) out[i] = KeyedPixel(out[i], from[col[i]], key);
        break;
      }
    }
  }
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
  if (cx1 >= cx2 || cy1 >= cy2) return;
  if (how == Combine::Or && &src != &dst && !mirror_x && !mirror_y && dw == sw && dh == sh) {
    OrInk(dst, src, s.x1 - d.x1, s.y1 - d.y1, {cx1, cy1, cx2, cy2});
    return;
  }

  const std::uint32_t key = src.Row(src.height - 1)[0] & kRgbMask;
  const bool onto_itself = &src == &dst;
  if (!mirror_x && dw == sw && (!onto_itself || (how == Combine::Copy && !mirror_y))) {
    TransferRows(dst, {cx1, cy1, cx2, cy2}, d, src, s, mirror_y, how, key);
  } else {
    StretchRows(dst, {cx1, cy1, cx2, cy2}, d, src, s, mirror_x, mirror_y, how, key);
  }
  dst.AddInk(cx1, cy1, cx2, cy2);
}

}  // namespace

std::string MatchedFontFamily(const std::string& sjis_name) { return MatchedFamily(FaceOf(sjis_name)); }

void MakeFontsAhead() {
  PrepareFonts();
  MakeCp932Table();
}

void MakeTextsAhead(std::span<const TextAhead> texts) {
  for (const TextAhead& t : texts) {
    const int pixels = t.points ? PointsToPixels(t.points) : t.pixels;
    for (bool bold : {true, false})
      MakeGlyphsOf(FindFont({t.monospaced ? Face::Monospaced : Face::Proportional, std::max(1, pixels), bold, t.italic}),
                   t.sjis);
  }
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
  const bool solid = s.brush_style == BrushStyle::Solid;
  if (solid) FillBox(p, x1, y1, x2, y2, s.brush);
  // A thin frame lies on the box's outermost pixels: in the brush's own
  // colour it is already there (the ground bands are drawn so).
  if (solid && s.pen_width <= 1 && ToPixel(s.pen) == ToPixel(s.brush)) return;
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
