#include "platform/canvas.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/glyph_ink.h"
#include "platform/pixels.h"
#include "platform/shape_stamps.h"
#include "platform/text.h"

namespace kv {

namespace {

// ---------------------------------------------------------------- fonts

// The game's two Gothic faces and the metric-compatible IPA faces that
// stand in for them. Unknown names fall back to the window face.
struct FaceName {
  const char* game_name;  // UTF-8
  const char* family;
};
constexpr FaceName kFaces[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
};
constexpr int kFaceCount = int(std::size(kFaces));
constexpr int kWindowFace = 0;

int FaceIndex(const std::string& sjis_name) {
  static const std::array<std::string, kFaceCount> sjis_names = [] {
    std::array<std::string, kFaceCount> names;
    for (int i = 0; i < kFaceCount; ++i) names[size_t(i)] = Sjis(kFaces[i].game_name);
    return names;
  }();
  for (int i = 0; i < kFaceCount; ++i)
    if (sjis_name == sjis_names[size_t(i)]) return i;
  return kWindowFace;
}

struct FontKey {
  int face = kWindowFace;
  int pixels = 15;
  bool bold = true;
  bool italic = false;
  bool operator==(const FontKey&) const = default;
};

// The fontconfig match for a face; bold is synthesised (the IPA faces have
// no bold), the look of the glyphs is left to our own font options.
FcPattern* MatchFace(int face, bool bold, std::string* family_found) {
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFaces[face].family));
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  if (!match) return nullptr;
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family_found)
    *family_found = reinterpret_cast<const char*>(family);
  for (const char* option : {FC_EMBOLDEN, FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT,
                             FC_RGBA, FC_LCD_FILTER})
    FcPatternDel(match, option);
  FcPatternAddBool(match, FC_EMBOLDEN, bold ? FcTrue : FcFalse);
  return match;
}

cairo_font_face_t* FontFace(int face, bool bold) {
  static cairo_font_face_t* faces[kFaceCount][2] = {};
  cairo_font_face_t*& slot = faces[face][bold];
  if (slot) return slot;
  std::string family;
  FcPattern* match = MatchFace(face, bold, &family);
  if (family != kFaces[face].family) {
    std::fprintf(stderr, "kv: font %s not found, drawing with \"%s\" (install fonts-ipafont-gothic)\n",
                 kFaces[face].family, family.c_str());
  }
  if (match) {
    slot = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
  } else {
    slot = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                      bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  return slot;
}

// A sized font with its metrics, built once per key for the process.
struct SizedFont {
  FontKey key;
  cairo_scaled_font_t* font = nullptr;
  int ascent = 0;
  int height = 0;
};

const SizedFont& Font(const FontKey& key) {
  static std::vector<SizedFont> fonts;
  for (const SizedFont& f : fonts)
    if (f.key == key) return f;
  cairo_matrix_t matrix;
  // Cairo ignores fontconfig's synthetic oblique, so italic is a shear here.
  cairo_matrix_init(&matrix, key.pixels, 0, key.italic ? -0.2 * key.pixels : 0, key.pixels, 0, 0);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);  // whole-pixel widths
  SizedFont made;
  made.key = key;
  made.font = cairo_scaled_font_create(FontFace(key.face, key.bold), &matrix, &identity, options);
  cairo_font_options_destroy(options);
  // The cell height from the face's design metrics, rounded as GDI rounds
  // them (hinted extents would round both parts up and add a pixel).
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(made.font, &extents);
  double ascent = extents.ascent, descent = extents.descent;
  if (FT_Face face = cairo_ft_scaled_font_lock_face(made.font)) {
    if (face->units_per_EM > 0) {
      ascent = double(key.pixels) * face->ascender / face->units_per_EM;
      descent = -double(key.pixels) * face->descender / face->units_per_EM;
    }
    cairo_ft_scaled_font_unlock_face(made.font);
  }
  made.ascent = int(std::lround(ascent));
  made.height = made.ascent + int(std::lround(descent));
  fonts.push_back(made);
  return fonts.back();
}

// The game draws the same few strings tick after tick: each is converted
// and shaped into glyphs once, in a fixed table of entries whose buffers are
// reused (four ways per set, the least recently used one replaced).
struct ShapedText {
  cairo_scaled_font_t* font = nullptr;
  std::string sjis;
  std::vector<cairo_glyph_t> glyphs;  // placed from the origin; size() is the room
  std::vector<cairo_text_extents_t> steps;  // each glyph's advance
  int count = 0;
  int advance = 0;
  unsigned last_use = 0;
};

constexpr int kTextSets = 64, kTextWays = 4;
constexpr size_t kTextRoom = 64;  // bytes and glyphs reserved per entry

ShapedText& Shape(cairo_scaled_font_t* font, const std::string& sjis) {
  static std::vector<ShapedText> table = [] {
    std::vector<ShapedText> t(kTextSets * kTextWays);
    for (ShapedText& e : t) {
      e.sjis.reserve(kTextRoom);
      e.glyphs.resize(kTextRoom);
      e.steps.resize(kTextRoom);
    }
    return t;
  }();
  static unsigned clock = 0;
  static std::string utf8 = [] {
    std::string room;
    room.reserve(4 * kTextRoom);
    return room;
  }();
  const size_t hash = std::hash<std::string_view>{}(sjis) ^ std::hash<const void*>{}(font);
  ShapedText* set = &table[(hash % kTextSets) * kTextWays];
  ShapedText* oldest = set;
  for (ShapedText* e = set; e != set + kTextWays; ++e) {
    if (e->font == font && e->sjis == sjis) {
      e->last_use = ++clock;
      return *e;
    }
    if (e->last_use < oldest->last_use) oldest = e;
  }
  ShapedText& e = *oldest;
  e.font = font;
  e.sjis = sjis;
  e.last_use = ++clock;
  ToUtf8(sjis, utf8);
  cairo_glyph_t* glyphs = e.glyphs.data();
  int count = int(e.glyphs.size());
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), int(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
    count = 0;
  } else if (glyphs != e.glyphs.data()) {  // too long for the room: Cairo made its own array
    e.glyphs.assign(glyphs, glyphs + count);
    cairo_glyph_free(glyphs);
  }
  e.count = count;
  if (e.steps.size() < size_t(count)) e.steps.resize(size_t(count));
  for (int i = 0; i < count; ++i) cairo_scaled_font_glyph_extents(font, &e.glyphs[size_t(i)], 1, &e.steps[size_t(i)]);
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(font, e.glyphs.data(), count, &extents);
  e.advance = int(std::lround(extents.x_advance));
  return e;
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
  p.BeginDirect();
  for (int y = y1; y < y2; ++y) std::fill(p.Row(y) + x1, p.Row(y) + x2, v);
  cairo_surface_mark_dirty_rectangle(p.surface, x1, y1, x2 - x1, y2 - y1);
}

// Thin lines are walked pixel by pixel only near the picture, so a runaway
// end point cannot stall the tick.
bool NearPicture(int x, int y) { return x >= -16384 && x <= 16384 && y >= -16384 && y <= 16384; }

// A one-pixel line as GDI draws it: every pixel from the start up to, but
// not including, the end point.
void ThinLine(BitmapPixels& p, int x0, int y0, int x1, int y1, Colour c) {
  const std::uint32_t v = ToPixel(c);
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  p.BeginDirect();
  if (v != 0) p.AddInk(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
  while (x0 != x1 || y0 != y1) {
    if (p.Inside(x0, y0)) p.Row(y0)[x0] = v;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  p.EndDirect();
}

// The pixels of row y inside the ellipse of the box [x1,x2) x [y1,y2): those
// whose centres lie inside it. Returns false for a row outside it.
bool EllipseSpan(int x1, int y1, int x2, int y2, int y, int* left, int* right) {
  const double a = (double(x2) - x1) / 2.0, b = (double(y2) - y1) / 2.0;
  const double cx = (double(x1) + x2) / 2.0, cy = (double(y1) + y2) / 2.0;
  const double dy = (y + 0.5 - cy) / b;
  if (y < y1 || y >= y2 || dy <= -1.0 || dy >= 1.0) return false;
  const double half = a * std::sqrt(1.0 - dy * dy);
  *left = int(std::clamp(std::ceil(cx - half - 0.5), -1e9, 1e9));
  *right = int(std::clamp(std::floor(cx + half - 0.5), -1e9, 1e9));
  return *left <= *right;
}

struct Span {
  int left = 0, right = -1;  // empty: right < left
};

// The spans of rows top-1 .. bottom, each worked out once.
std::vector<Span>& EllipseRows() {
  static std::vector<Span> rows;
  return rows;
}

// An ellipse with a one-pixel pen, row by row: the outline is every pixel
// of the shape that has a row above or below it not reaching that far, so
// it stays closed; the brush fills the rest.
void ThinEllipse(BitmapPixels& p, int x1, int y1, int x2, int y2, Colour pen, const Colour* brush) {
  const std::uint32_t pen_pixel = ToPixel(pen), brush_pixel = brush ? ToPixel(*brush) : 0;
  const int top = std::max(y1, 0), bottom = std::min(y2, p.height);
  if (top >= bottom) return;
  std::vector<Span>& spans = EllipseRows();
  spans.resize(size_t(bottom - top + 2));
  for (int y = top - 1; y <= bottom; ++y) {
    Span& s = spans[size_t(y - top + 1)];
    if (!EllipseSpan(x1, y1, x2, y2, y, &s.left, &s.right)) s = Span{};
  }
  const auto span = [&](int y) { return spans[size_t(y - top + 1)]; };
  int ink_left = p.width, ink_right = -1;
  p.BeginDirect();
  for (int y = top; y < bottom; ++y) {
    const Span row_span = span(y);
    const int left = row_span.left, right = row_span.right;
    if (right < left) continue;
    int inner_left = left + 1, inner_right = right - 1;
    for (int near : {y - 1, y + 1}) {
      const Span s = span(near);
      if (s.right < s.left) {
        inner_left = right + 1;  // the first or last row: all outline
        inner_right = right;
        break;
      }
      inner_left = std::max(inner_left, s.left);
      inner_right = std::min(inner_right, s.right);
    }
    std::uint32_t* row = p.Row(y);
    const int from = std::max(left, 0), to = std::min(right + 1, p.width);
    if (from >= to) continue;
    ink_left = std::min(ink_left, from);
    ink_right = std::max(ink_right, to);
    // Pen, brush, pen: the inside is empty when inner_left > inner_right.
    const int in_from = std::clamp(inner_left, from, to), in_to = std::clamp(inner_right + 1, in_from, to);
    std::fill(row + from, row + in_from, pen_pixel);
    if (brush) std::fill(row + in_from, row + in_to, brush_pixel);
    std::fill(row + in_to, row + to, pen_pixel);
  }
  if (ink_left >= ink_right) return;
  cairo_surface_mark_dirty_rectangle(p.surface, ink_left, top, ink_right - ink_left, bottom - top);
  p.AddInk(ink_left, top, ink_right, bottom);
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

  src.BeginDirect();
  dst.BeginDirect();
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
  cairo_surface_mark_dirty_rectangle(dst.surface, cx1, cy1, cx2 - cx1, cy2 - cy1);
  dst.AddInk(cx1, cy1, cx2, cy2);
}

}  // namespace

std::string MatchedFontFamily(const std::string& sjis_name) {
  std::string family;
  FcPattern* match = MatchFace(FaceIndex(sjis_name), false, &family);
  if (match) FcPatternDestroy(match);
  return family;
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

void Canvas::SetFontName(const std::string& sjis_name) { state_->font.face = FaceIndex(sjis_name); }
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
  if (target_.DrawingSkipped()) {
    MoveTo(x, y);
    return;
  }
  BitmapPixels& p = target_.pixels();
  const CanvasState& s = *state_;
  if (s.pen_width <= 1 && NearPicture(s.x, s.y) && NearPicture(x, y)) {
    ThinLine(p, s.x, s.y, x, y, s.pen);
  } else {
    // Wide pens, and lines from far outside, which Cairo clips for us.
    WideLine(p, s.x, s.y, x, y, s.pen_width, s.pen);
  }
  MoveTo(x, y);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (target_.DrawingSkipped()) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  BitmapPixels& p = target_.pixels();
  const CanvasState& s = *state_;
  if (s.brush_style == BrushStyle::Solid) FillBox(p, x1, y1, x2, y2, s.brush);
  if (s.pen_width <= 1) {
    FillBox(p, x1, y1, x2, y1 + 1, s.pen);
    FillBox(p, x1, y2 - 1, x2, y2, s.pen);
    FillBox(p, x1, y1, x1 + 1, y2, s.pen);
    FillBox(p, x2 - 1, y1, x2, y2, s.pen);
    return;
  }
  // A frame in the brush's colour over a box covering the whole picture
  // changes nothing that shows.
  const bool hidden = s.brush_style == BrushStyle::Solid && s.pen == s.brush && x1 <= 0 && y1 <= 0 &&
                      x2 >= p.width && y2 >= p.height;
  if (hidden) {
    cairo_set_line_join(p.Context(), CAIRO_LINE_JOIN_ROUND);
    return;
  }
  WideFrame(p, x1, y1, x2, y2, s.pen_width, s.pen);
}

void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (target_.DrawingSkipped()) return;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2) return;
  BitmapPixels& p = target_.pixels();
  const CanvasState& s = *state_;
  const Colour* brush = s.brush_style == BrushStyle::Solid ? &s.brush : nullptr;
  if (s.pen_width <= 1) {
    ThinEllipse(p, x1, y1, x2, y2, s.pen, brush);
  } else {
    WideEllipse(p, x1, y1, x2, y2, s.pen_width, s.pen, brush);
  }
}

void Canvas::TextOut(int x, int y, const std::string& sjis) {
  if (target_.DrawingSkipped()) return;
  const SizedFont& font = Font(state_->font);
  BitmapPixels& p = target_.pixels();
  const ShapedText& text = Shape(font.font, sjis);
  if (state_->brush_style == BrushStyle::Solid) FillBox(p, x, y, x + text.advance, y + font.height, state_->brush);
  if (text.count == 0) return;
  // The glyphs placed from the pen position one advance after another, as
  // showing the text there places them.
  static std::vector<cairo_glyph_t> placed;
  placed.assign(text.glyphs.begin(), text.glyphs.begin() + text.count);
  double pen_x = x, pen_y = y + font.ascent;
  for (int i = 0; i < text.count; ++i) {
    placed[size_t(i)].x = pen_x;
    placed[size_t(i)].y = pen_y;
    pen_x += text.steps[size_t(i)].x_advance;
    pen_y += text.steps[size_t(i)].y_advance;
  }
  if (!LayGlyphs(p, font.font, placed.data(), text.count, state_->font_colour)) {
    cairo_t* cr = p.Context();
    cairo_new_path(cr);
    cairo_set_scaled_font(cr, font.font);
    SetSource(cr, state_->font_colour);
    cairo_show_glyphs(cr, placed.data(), text.count);
  }
  // Glyphs may lean and overhang their cell a little either way.
  p.AddInk(x - font.height, y - font.height, x + text.advance + 2 * font.height, y + 2 * font.height);
}

int Canvas::TextWidth(const std::string& sjis) {
  if (sjis.empty()) return 0;
  return Shape(Font(state_->font).font, sjis).advance;
}

int Canvas::TextHeight(const std::string&) { return Font(state_->font).height; }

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
